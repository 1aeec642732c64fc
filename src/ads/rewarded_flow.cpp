// The game context's rewarded-video request: the reward runs only for a video watched to the
// end.
#include "ads/ad_controller.h"
#include "engine/log.h"
#include "settings/context.h"
#include "settings/engine_binding.h"

namespace lumora {

void Context::PlayVideoAd(std::function<void()> callBack, const std::string& reason) {
    engine::Engine* e = EngineBinding::Bound();
    if (e == nullptr) {
        engine::Log::Error("PlayVideoAd with no engine bound: no video");
        return;
    }
    callBackVideo = std::move(callBack);
    AdController::Instance(*e).ShowRewardedVideo(reason, [](ShowResult result) {
        std::function<void()> reward = std::move(callBackVideo);
        callBackVideo = nullptr;
        if (result == ShowResult::Finished && reward) reward();
    });
}

}  // namespace lumora
