// The primary ad network for tests and the headless driver: every format fills at once unless
// told otherwise, shown creatives close by themselves unless told to stay, and every request
// and show is counted so a test can check what the adapter asked for. Events go through the
// main-thread queue, as a real SDK's would be marshalled, so they arrive at the next drain;
// an object destroyed (or dropped) before then gets none of them. The ad objects, loads and
// counts are the shared AdSdkCore's; this class only scripts the outcomes.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/ad_sdk_core.h"

namespace platform {

class ScriptedAdSdk : public AdSdkCore {
  public:
    explicit ScriptedAdSdk(engine::MainThreadPoster post);

    // Whether later loads of `format` fill (all do at first); a load that does not fill
    // reports failedToLoad with "No fill".
    void SetFill(AdFormat format, bool fills);
    // Whether an interstitial or video closes by itself right after it opens (the default);
    // when not, it stays on screen until CloseCreative.
    void SetAutoClose(bool autoClose);
    // Whether the next rewarded video to close is watched to the end and earns its reward
    // (the default); a video closed early sends no rewarded event. Applies to one close.
    void SetNextVideoRewarded(bool rewarded);
    // Closes the interstitial or video on screen; false when there is none.
    bool CloseCreative();
    // The user leaves the app through the creative on screen or, for banners, a visible
    // banner; false when there is nothing of that format to tap.
    bool LeaveApplication(AdFormat format);

  protected:
    AdLoadOutcome DecideLoad(AdFormat format) override;
    std::shared_ptr<NativeAd> MakeNativeAd(const std::string& adUnitId, int serial) override;
    void Opened(const UnitPtr& unit) override;

  private:
    std::map<AdFormat, bool> _fills;
    bool _autoClose = true;
    bool _nextVideoRewarded = true;
};

}  // namespace platform
