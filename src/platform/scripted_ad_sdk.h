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
    // The same for the banners at one position only (the bottom banner or the top in-game
    // one); overrides SetFill(Banner) for that position.
    void SetBannerFill(BannerPosition position, bool fills);
    // Whether an interstitial or video closes by itself right after it opens (the default);
    // when not, it stays on screen until CloseCreative.
    void SetAutoClose(bool autoClose);
    // Whether the next rewarded video to close is watched to the end and earns its reward
    // (the default); a video closed early sends no rewarded event. Applies to one close.
    void SetNextVideoRewarded(bool rewarded);
    // The next interstitial or video shown stays on screen until CloseCreative, whatever
    // SetAutoClose says. Applies to one show.
    void SetNextShowStays() { _nextShowStays = true; }
    // The next loaded interstitial or video asked to show cannot: it is spent and reports
    // failedToShow with "Ad failed to show" instead of opening. Applies to one show.
    void SetNextShowFails() { _nextShowFails = true; }
    // The next native load that fills delivers `ad` instead of the built-in test ad (an ad
    // with missing parts, say). Applies to one load.
    void SetNextNativeAd(std::shared_ptr<NativeAd> ad) { _nextNativeAd = std::move(ad); }
    // Closes the interstitial or video on screen; false when there is none.
    bool CloseCreative();
    // The user leaves the app through the creative on screen or, for banners, a visible
    // banner (which also opens and closes, as a pressed banner does); false when there is
    // nothing of that format to tap.
    bool LeaveApplication(AdFormat format);

    // Whether the banner at `position` made last exists (not destroyed), is loaded, and shows.
    bool BannerExists(BannerPosition position) const;
    bool BannerLoaded(BannerPosition position) const;
    bool BannerVisible(BannerPosition position) const;
    // Loads asked for banners at `position`.
    int BannerRequestCount(BannerPosition position) const;

  protected:
    AdLoadOutcome DecideLoad(AdFormat format) override;
    AdLoadOutcome DecideBannerLoad(BannerPosition position) override;
    std::optional<std::string> RefuseShow(const UnitPtr& unit) override;
    std::shared_ptr<NativeAd> MakeNativeAd(const std::string& adUnitId, int serial) override;
    void Opened(const UnitPtr& unit) override;

  private:
    std::map<AdFormat, bool> _fills;
    std::map<BannerPosition, bool> _bannerFills;
    bool _nextShowStays = false;
    bool _nextShowFails = false;
    std::shared_ptr<NativeAd> _nextNativeAd;
    bool _autoClose = true;
    bool _nextVideoRewarded = true;
};

}  // namespace platform
