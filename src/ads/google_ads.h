// The adapter of the primary ad network: it owns every primary-network ad object (a bottom
// banner, a top in-game banner, one interstitial, two rewarded-video slots over the SDK's one
// shared instance, one native ad), builds the requests, reloads each format on its own after
// failures and after each show, and turns the SDK's events into log lines, analytics events,
// flags and result callbacks. The ad facade (AdController) decides when to show something.
//
// It talks only to the run's platform::AdSdk (platform::FindServices); a run without one has no
// primary ads at all. Every handler runs on the main thread (the SDK contract), and every wait
// is in real seconds, so reloads go on while the game's time scale is 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/registration.h"
#include "engine/routine.h"
#include "platform/ad_sdk.h"
#include "presentation/persistent_singleton.h"
#include "settings/show_result.h"

namespace lumora {

class GoogleAds : public PersistentSingleton<GoogleAds> {
  public:
    static constexpr const char* kSingletonName = "GoogleAds";
    // The scene name the click and show events carry: the game has one scene.
    static constexpr const char* kSceneName = "Main";

    std::unique_ptr<platform::BannerAd> bannerView;
    std::unique_ptr<platform::BannerAd> bannerViewIngame;
    std::unique_ptr<platform::InterstitialAd> interstitial;
    // Both slots point at the SDK's shared rewarded-video instance once requested.
    platform::RewardedVideoAd* rewardBasedVideo = nullptr;
    platform::RewardedVideoAd* rewardBasedVideo2 = nullptr;
    platform::BannerPosition currentAdPos = platform::BannerPosition::Bottom;
    // Counted rewarded-video reloads since start; from the tenth on the wait grows.
    int numberRequestVideo = 0;
    // Bottom-banner reloads; only the in-game banner's load resets it.
    int numberRequestAd = 0;
    // Real seconds before a rewarded-video reload.
    float timeRequest = 5;
    std::shared_ptr<platform::NativeAd> nativeAd;
    bool isLoadNative = false;
    std::string adUnitId = "lumora-ad-unit";
    // True after a banner was shown or reported opening, false after the banners were hidden
    // or destroyed.
    bool IsShowBanner = false;
    float TimeHideBanner = -1000;
    std::function<void()> callbackInterstitialClosed;
    bool isRequestVideo = false;
    bool isRequestVideo2 = false;
    std::function<void(ShowResult)> callBackRewardVideo;
    bool isReceiveReward = false;
    std::function<void(ShowResult)> callBackRewardVideo2;
    bool isReceiveReward2 = false;

    // Shows the bottom banner, creating and loading it the first time (ShowAd 0 or RemoveAd 1:
    // nothing). While the banner is held (HoldBannerWhile) it is created and loaded but kept
    // out of sight.
    void ShowBanner();
    // The same for the top in-game banner, also off when ShowBannerIngame is 0.
    void ShowBannerIngame();
    // Keeps both banners hidden whenever `held` answers true, for as long as the returned
    // Registration lives: every show is held back, and a banner shown before the hold began
    // is hidden by the end of the frame in which it begins. The show that was held back is not
    // made up for when the hold ends; the next caller's show brings the banner back.
    [[nodiscard]] engine::Registration HoldBannerWhile(std::function<bool()> held);
    void HideBanner();
    void DestroyBanner();
    // Tagged for child-directed treatment when AdChildren is not 0.
    [[nodiscard]] platform::AdRequest CreateAdRequest() const;

    void RequestInterstitialAds();
    // Stores `callback` as the close callback in every case; shows the interstitial only when
    // it is loaded. `opened` runs when it opens; the banner hides and "ShowFullBanner_" is
    // reported then too, so an interstitial that fails to show leaves no trace but its reload.
    void ShowInterstitialAds(std::function<void()> callback, std::function<void()> opened = {});
    [[nodiscard]] bool IsLoadInterstitialLoad() const;

    void RequestRewardBasedVideo();
    [[nodiscard]] bool isVideoRewardReady() const;
    // `callBack` gets Finished, Skipped or, at once when nothing is loaded, Failed.
    void ShowRewardBasedVideo(std::function<void(ShowResult)> callBack);
    void RequestRewardBasedVideo2();
    [[nodiscard]] bool isVideoRewardReady2() const;
    void ShowRewardBasedVideo2(std::function<void(ShowResult)> callBack);

    // Loads a native ad (ShowAd 0 or RemoveAd 1: nothing). Until one arrives, the previous one
    // stays available. While a load or the reload wait after a failure is under way, the
    // request is the one already made: the ad unit keeps one chain of loads however many
    // panels ask.
    void RequestNativeAd();
    [[nodiscard]] bool IsLoadNative() const { return isLoadNative; }
    [[nodiscard]] std::shared_ptr<platform::NativeAd> GetNative() const { return nativeAd; }

    // The background work of a reload waiting on real time after a failed load.
    static constexpr const char* kReloadWork = "ad-reload";
    // Reload routines in flight, for the driver's report.
    [[nodiscard]] int PendingReloads() const;

  protected:
    void OnDestroy() override;

  private:
    // One rewarded-video slot's own fields; the two slots differ in nothing else.
    struct VideoSlot {
        platform::RewardedVideoAd* GoogleAds::*video;
        bool GoogleAds::*isRequest;
        std::function<void(ShowResult)> GoogleAds::*callBack;
        bool GoogleAds::*isReceiveReward;
        bool GoogleAds::*showing;
    };
    static const VideoSlot kSlot1;
    static const VideoSlot kSlot2;

    platform::AdSdk* Sdk() const;
    void Analytics(const std::string& name) const;
    platform::AdListener BannerListener(bool ingame);
    void RequestVideo(const VideoSlot& slot);
    void ShowVideo(const VideoSlot& slot, std::function<void(ShowResult)> callBack);
    bool VideoReady(const VideoSlot& slot) const;

    engine::Routine IERequestBanner();
    engine::Routine IERequestFullBanner();
    engine::Routine IEVideoClosed(const VideoSlot& slot);
    engine::Routine IEReloadVideo(const VideoSlot& slot, bool isCount);
    engine::Routine IEReloadNative();
    engine::Routine IEHoldBanner();
    [[nodiscard]] bool BannerHeld() const;

    // The lent hold of the banners (empty when none is lent), and whether it held at the end
    // of the last frame.
    std::shared_ptr<std::function<bool()>> _bannerHold;
    bool _bannerWasHeld = false;
    // Runs when the interstitial asked to show opens.
    std::function<void()> _interstitialOpened;
    std::unique_ptr<platform::NativeAdLoader> _nativeLoader;
    // From a native request until its ad arrives, through any reload waits between.
    bool _nativeUnderWay = false;
    platform::RewardedVideoAd::ListenerId _videoListener = 0;
    platform::RewardedVideoAd::ListenerId _videoListener2 = 0;
    // A show of the slot is under way. The SDK's one video instance is shared (the other slot,
    // the debug menu), so a close or reward of someone else's show must not pay this slot's
    // stored callback again.
    bool _showing = false;
    bool _showing2 = false;
};

}  // namespace lumora
