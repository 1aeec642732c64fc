// The primary ad network for tests and the headless driver: every format fills at once unless
// told otherwise, shown creatives close by themselves unless told to stay, and every request
// and show is counted so a test can check what the adapter asked for. Events go through the
// main-thread queue, as a real SDK's would be marshalled, so they arrive at the next drain;
// an object destroyed (or dropped) before then gets none of them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/ad_sdk.h"

namespace platform {

class ScriptedAdSdk : public AdSdk {
  public:
    struct Request {
        AdFormat format;
        std::string adUnitId;
        bool childDirected;
        // Banners only: where the banner sits.
        std::optional<BannerPosition> position = std::nullopt;
    };

    explicit ScriptedAdSdk(engine::MainThreadPoster post);
    ~ScriptedAdSdk() override;

    std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId, BannerSize size,
                                           BannerPosition position, AdListener listener) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId,
                                                       AdListener listener) override;
    RewardedVideoAd& RewardedVideo() override;
    std::unique_ptr<NativeAdLoader> CreateNativeLoader(const std::string& adUnitId,
                                                       NativeAdListener listener) override;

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
    void SetNextShowStays();
    // The next loaded interstitial or video asked to show cannot: it is spent and reports
    // failedToShow with "Ad failed to show" instead of opening. Applies to one show.
    void SetNextShowFails();
    // The next native load that fills delivers `ad` instead of the built-in test ad (an ad
    // with missing parts, say). Applies to one load.
    void SetNextNativeAd(std::shared_ptr<NativeAd> ad);
    // Closes the interstitial or video on screen; false when there is none.
    bool CloseCreative();
    // The user leaves the app through the creative on screen or, for banners, a visible
    // banner; false when there is nothing of that format to tap.
    bool LeaveApplication(AdFormat format);

    // Every load asked for, oldest first.
    const std::vector<Request>& Requests() const;
    int RequestCount(AdFormat format) const;
    int ShowCount(AdFormat format) const;
    // The full-screen format on screen now, if any.
    std::optional<AdFormat> OnScreen() const;
    // Banners loaded, shown and not destroyed.
    int VisibleBanners() const;
    // Whether the banner at `position` made last exists (not destroyed), is loaded, and shows.
    bool BannerExists(BannerPosition position) const;
    bool BannerLoaded(BannerPosition position) const;
    bool BannerVisible(BannerPosition position) const;
    // Loads asked for banners at `position`.
    int BannerRequestCount(BannerPosition position) const;

    struct State;

  private:
    std::shared_ptr<State> _state;
    std::unique_ptr<RewardedVideoAd> _rewarded;
};

}  // namespace platform
