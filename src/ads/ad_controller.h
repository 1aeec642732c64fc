// The ad facade's one instance. This is its rewarded-video core: whether a video is ready and
// showing one from the first ready source. Interstitials, banners and their pacing are built
// around it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/notice_board.h"
#include "ads/rewarded_video_source.h"
#include "engine/registration.h"
#include "presentation/persistent_singleton.h"
#include "settings/context.h"

namespace lumora {

// Lends itself to the game context as its rewarded-video player when it is created, so
// Context::PlayVideoAd reaches it without the settings layer knowing the ads layer.
class AdController : public PersistentSingleton<AdController>, public RewardedVideoPlayer {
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

    // RewardedVideoPlayer: a video from the first ready source, watched when it Finished. With
    // none ready the player is told so by a notice, when the screens have lent one.
    void PlayRewarded(const std::string& reason, std::function<void(bool watched)> done) override;

    // The screens lend their notices for as long as they keep the returned Registration.
    [[nodiscard]] engine::Registration LendNotices(NoticeBoard& notices) {
        return _notices.Register(notices);
    }

  protected:
    void OnCreate() override;

  private:
    std::vector<std::shared_ptr<RewardedVideoSource>> _sources;
    engine::Registration _lentToContext;
    engine::RegistrationSlot<NoticeBoard> _notices;
};

}  // namespace lumora
