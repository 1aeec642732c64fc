// The ad facade: the one place through which the game asks for advertising. It shows and hides
// the banner, shows an interstitial when a pacing point allows one, and runs a rewarded video
// from the first ready source: the primary network's adapter (GoogleAds) first, the second
// network (OrvexAds) when the primary has nothing loaded. Pacing itself (when to ask) belongs
// to the game context and the overlays; reloading belongs to the adapters.
#pragma once

#include <functional>
#include <string>

#include "engine/registration.h"
#include "engine/routine.h"
#include "presentation/persistent_singleton.h"
#include "settings/context.h"
#include "settings/notice_board.h"
#include "settings/show_result.h"

namespace lumora {

// Lends itself to the game context as its rewarded-video player when it is created, so
// Context::PlayVideoAd reaches it without the settings layer knowing the ads layer, and starts
// the second network then.
class AdController : public PersistentSingleton<AdController>, public RewardedVideoPlayer {
  public:
    static constexpr const char* kSingletonName = "AdController";

    // The completion of the last interstitial request that passed every gate; replaced by the
    // next one, never cleared.
    std::function<void()> callbackInterstitialCompleted;

    void ShowBanner();
    void HideBanner();
    // Keeps the banner hidden whenever `held` answers true (GoogleAds::HoldBannerWhile).
    [[nodiscard]] engine::Registration HoldBannerWhile(std::function<bool()> held);
    // Asks the adapter for an interstitial, a rewarded video and a native ad, in that order.
    void LoadAd();
    // The run's first loads, one real second from now: LoadAd, then the bottom banner. They
    // run on the facade, which lives for the whole run, so a page left within that second
    // (a quick Play or Continue) does not take them along.
    void StartFirstLoads();
    [[nodiscard]] bool CheckInterstitial() const;
    [[nodiscard]] bool CheckVideoRewardReady() const override;
    // The gated interstitial: ShowAd, RemoveAd, the capping time (exactly TimeCappingAd passes)
    // and CheckShowAd, then the show from the first ready source. Only a show that opens
    // reports "Show_Interstitial_" + reason and restarts the capping clock. With no source
    // ready, or a show that fails, the callback is kept but does not run (the second network's
    // stand-in completes whatever its outcome).
    void ShowInterstitial(const std::string& reason, std::function<void()> callback);
    void CallBackInterstitialClose();
    // Hides the banner, reports "Show_Video_" + reason and shows a video from the first ready
    // source. Every call gets one result: Failed at the end of the frame when no source could
    // show one.
    void ShowVideoReward(const std::string& reason,
                         std::function<void(ShowResult)> callBack) override;

    // The screens lend their notices for as long as they keep the returned Registration.
    [[nodiscard]] engine::Registration LendNotices(NoticeBoard& notices) {
        return Context::LendNotices(GetEngine(), notices);
    }

  protected:
    void OnCreate() override;

  private:
    void Analytics(const std::string& name) const;
    engine::Routine IEFirstLoads();
    engine::Registration _lentToContext;
};

}  // namespace lumora
