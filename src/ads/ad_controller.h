// The ad facade's one instance. This is its rewarded-video core: whether a video is ready and
// showing one from the first ready source. Interstitials, banners and their pacing are built
// around it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/rewarded_video_source.h"
#include "presentation/persistent_singleton.h"

namespace lumora {

class AdController : public PersistentSingleton<AdController> {
  public:
    static constexpr const char* kSingletonName = "AdController";

    // Adds a video source; sources are asked in the order they were added.
    void AddVideoSource(std::shared_ptr<RewardedVideoSource> source);
    bool CheckVideoRewardReady() const;
    // Shows a video from the first ready source; `done` gets Failed when none is ready.
    void ShowRewardedVideo(const std::string& reason, std::function<void(ShowResult)> done);
    // The banner ad (there is no banner on this build yet; the requests are only logged).
    void HideBanner();
    void ShowBanner();

  private:
    std::vector<std::shared_ptr<RewardedVideoSource>> _sources;
};

}  // namespace lumora
