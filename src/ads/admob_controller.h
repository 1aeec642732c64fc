// The debug menu's own single-network controller: a banner, an interstitial and a rewarded video
// loaded with the ids of GameServicesManager::Instance->AndroidAds and a request carrying the
// keyword "game". No flow of the game uses it; only the debug menu calls it.
#pragma once

#include <functional>
#include <memory>

#include "engine/component.h"
#include "platform/ad_sdk.h"

namespace lumora {

class AdmobController : public engine::Component {
  public:
    // Run after an interstitial closes, and after a rewarded video closes with its reward.
    std::function<void()> OnFullClosed;
    std::function<void()> OnVideoClosed;

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void RequestFull();
    void ShowFull();
    void RequestVideo();
    void ShowVideo();

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    platform::AdSdk* Sdk() const;
    static platform::AdRequest Request();

    std::unique_ptr<platform::BannerAd> _banner;
    std::unique_ptr<platform::InterstitialAd> _full;
    platform::RewardedVideoAd* _video = nullptr;
    platform::RewardedVideoAd::ListenerId _videoListener = 0;
    // The shared video instance also plays the game's videos: only this controller's own show
    // is answered here.
    bool _videoShowing = false;
    bool _rewarded = false;
};

}  // namespace lumora
