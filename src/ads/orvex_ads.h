// The wrapper of the second video-ad network. The ad facade turns to it when the primary
// network has nothing loaded: its plain placement stands in for an interstitial, its rewarded
// placement for a rewarded video. It requests no loads: readiness is what the network reports.
// It talks only to the run's platform::VideoNetwork; a run without one is never ready.
#pragma once

#include <functional>
#include <string>

#include "platform/video_network.h"
#include "presentation/persistent_singleton.h"
#include "settings/show_result.h"

namespace lumora {

class OrvexAds : public PersistentSingleton<OrvexAds> {
  public:
    static constexpr const char* kSingletonName = "OrvexAds";

    // Replaced by DataManager::OrvexID when created.
    std::string gameID = "lumora-video-network";
    std::string placementId = "video";
    std::string videoId = "rewardedVideo";
    std::function<void(ShowResult)> callBackVideo;
    std::function<void()> callbackVideoClosed;

    // Reads the game id and initialises the network (test mode off).
    void Init();
    [[nodiscard]] bool CheckVideoReady() const;
    [[nodiscard]] bool CheckVideoRewardReady() const;
    // Shows the plain placement; `callback` runs when it ends, whatever the outcome. It is
    // stored first, so a show that finds no content leaves it stored and does not run it.
    // `shown` runs just before it, unless the network reports the show Failed.
    void ShowVideoAds(std::function<void()> callback, std::function<void()> shown = {});
    void CallbackFinish(platform::FinishState finishState);
    // Shows the rewarded placement; `callBack` gets the outcome, Failed when there is nothing
    // to show.
    void ShowVideoRewardAd(std::function<void(ShowResult)> callBack);
    void HandleShowResult(platform::FinishState result);

  protected:
    void OnCreate() override;

  private:
    platform::VideoNetwork* Network() const;
};

}  // namespace lumora
