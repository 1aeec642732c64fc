#include "ads/ad_controller.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace lumora {

void AdController::OnCreate() {
    if (!RegisterInstance()) {
        GetEngine().Destroy(*this);
        return;
    }
    _lentToContext = Context::LendVideoPlayer(GetEngine(), *this);
}

void AdController::PlayRewarded(const std::string& reason, std::function<void(bool)> done) {
    if (!CheckVideoRewardReady())
        if (NoticeBoard* notices = _notices.Get())
            notices->ShowNotice("Notice", "Video not available now. Wait a second and Try again!",
                                "");
    ShowRewardedVideo(reason, [done = std::move(done)](ShowResult result) {
        if (done) done(result == ShowResult::Finished);
    });
}

void AdController::AddVideoSource(std::shared_ptr<RewardedVideoSource> source) {
    if (source) _sources.push_back(std::move(source));
}

bool AdController::CheckVideoRewardReady() const {
    for (const auto& s : _sources)
        if (s->IsReady()) return true;
    return false;
}

void AdController::ShowRewardedVideo(const std::string& reason,
                                     std::function<void(ShowResult)> done) {
    for (const auto& s : _sources) {
        if (!s->IsReady()) continue;
        s->Show(reason, std::move(done));
        return;
    }
    engine::Log::Info("No rewarded video is ready");
    if (done) done(ShowResult::Failed);
}

void AdController::HideBanner() {
    engine::Log::Info("HideBanner");
}

void AdController::ShowBanner() {
    engine::Log::Info("ShowBanner");
}

}  // namespace lumora
