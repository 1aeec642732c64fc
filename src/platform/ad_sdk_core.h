// What every AdSdk of ours shares: ad objects with their listeners, loads that fill or fail
// after a delay, the one full-screen creative on screen and the banners showing, and events
// that reach listeners only through the main-thread queue. ScriptedAdSdk (tests, the driver)
// and TestAdSdk (desktop, browser) differ only in how a load ends and in what happens once a
// creative is up, and say so through the hooks below; neither draws anything.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/ad_sdk.h"
#include "platform/real_time_timers.h"

namespace platform {

// How one load ends, decided when it starts.
struct AdLoadOutcome {
    bool fills = true;
    // The reason a load that does not fill gives in failedToLoad.
    std::string message = "No fill";
    // Seconds until it ends; 0 ends it at the next drain of the queue.
    double latency = 0;
};

class AdSdkCore : public AdSdk {
  public:
    // One ad object as the core keeps it. Events already posted hold it, so they outlive the
    // object and are dropped once it is destroyed.
    struct Unit {
        AdFormat format = AdFormat::Banner;
        std::string adUnitId;
        BannerSize size = BannerSize::SmartBanner;
        BannerPosition position = BannerPosition::Bottom;
        bool loaded = false;
        bool shown = true;  // banners display once loaded, until hidden
        bool destroyed = false;
        // Counts loads, so a load that ends after a newer one began is ignored.
        int loadSerial = 0;
        std::vector<std::pair<RewardedVideoAd::ListenerId, AdListener>> listeners;
    };
    using UnitPtr = std::shared_ptr<Unit>;

    struct Request {
        AdFormat format;
        std::string adUnitId;
        bool childDirected;
        // Banners only: where the banner sits.
        std::optional<BannerPosition> position = std::nullopt;
    };

    // `now` is needed only when a load has a latency; without one, loads with a latency end
    // at the next drain.
    AdSdkCore(engine::MainThreadPoster post, RealClock now);
    ~AdSdkCore() override;
    AdSdkCore(const AdSdkCore&) = delete;
    AdSdkCore& operator=(const AdSdkCore&) = delete;

    std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId, BannerSize size,
                                           BannerPosition position, AdListener listener) final;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId,
                                                       AdListener listener) final;
    RewardedVideoAd& RewardedVideo() final;
    std::unique_ptr<NativeAdLoader> CreateNativeLoader(const std::string& adUnitId,
                                                       NativeAdListener listener) final;
    bool CoversScreen() const final { return OnScreen().has_value(); }

    // Every load asked for, oldest first.
    const std::vector<Request>& Requests() const;
    int RequestCount(AdFormat format) const;
    int ShowCount(AdFormat format) const;
    // The full-screen format on screen now, if any.
    std::optional<AdFormat> OnScreen() const;
    // Banners loaded, shown and not destroyed, oldest first.
    std::vector<UnitPtr> ShowingBanners() const;
    int VisibleBanners() const { return static_cast<int>(ShowingBanners().size()); }
    // The banner at `position` made last whose object still exists (destroyed or not), or null.
    UnitPtr LastBanner(BannerPosition position) const;

    struct State;

  protected:
    // Decides how a load of `format` ends; called once per load, when it starts.
    virtual AdLoadOutcome DecideLoad(AdFormat format) = 0;
    // The same for a banner load; by default as any banner's.
    virtual AdLoadOutcome DecideBannerLoad(BannerPosition position) {
        (void)position;
        return DecideLoad(AdFormat::Banner);
    }
    // Whether a loaded interstitial or video asked to show cannot after all: the reason, sent
    // as failedToShow (the ad is spent), or nullopt to show it.
    virtual std::optional<std::string> RefuseShow(const UnitPtr& unit) {
        (void)unit;
        return std::nullopt;
    }
    // The native ad a filled load of `adUnitId` brings; `serial` counts native loads from 1.
    virtual std::shared_ptr<NativeAd> MakeNativeAd(const std::string& adUnitId, int serial) = 0;
    // A full-screen creative has opened; its opening (and, for a video, started) events are
    // under way. The hook decides when it ends.
    virtual void Opened(const UnitPtr& unit) { (void)unit; }
    // A banner started (`showing`) or stopped showing: loaded and shown, until hidden,
    // destroyed or dropped.
    virtual void BannerShowing(const UnitPtr& unit, bool showing) {
        (void)unit;
        (void)showing;
    }
    // A full-screen creative has ended (closed or its object destroyed).
    virtual void Ended(const UnitPtr& unit) { (void)unit; }

    const UnitPtr& OnScreenUnit() const;
    // Sends the rewarded event of the video on screen (once per show); false when there is
    // none or it was rewarded already.
    bool Reward(const AdReward& reward);
    // Ends the creative on screen with its closed event; false when there is none.
    bool Close();
    // Sends leftApplication to `unit`'s listeners (a press on its call to action).
    void LeaveApplication(const UnitPtr& unit);
    // A press on a banner, as real SDKs report it: its landing page opens over the app
    // (opening), the app is left (leftApplication), and the page closes again (closed).
    void PressBanner(const UnitPtr& unit);
    // Runs `work` on the main thread once `seconds` have passed on the clock (0: at the next
    // drain). Dropped unrun when the SDK goes.
    void After(double seconds, std::function<void()> work);
    double Now() const;

  private:
    std::shared_ptr<State> _state;
    std::unique_ptr<RewardedVideoAd> _rewarded;
};

}  // namespace platform
