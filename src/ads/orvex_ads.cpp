/*
 * Runs two placements of the video network, one plain and one rewarded, and turns each end state
 * into a callback for the caller. The network is looked up again on each use, and a missing one
 * counts as not ready. A show passes the network a closure that leads back to CallbackFinish or
 * HandleShowResult, which run the callback stored by the latest request of that kind.
 */
#include "ads/orvex_ads.h"

#include <utility>

#include "ads/deferred_result.h"
#include "ads/google_ads.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform_services.h"
#include "settings/data_manager.h"

namespace lumora {

void OrvexAds::OnCreate() {
    // A component that fails to register destroys itself and returns here, before Init, so it
    // leaves the network's setup alone.
    if (!RegisterInstance()) {
        GetEngine().Destroy(*this);
        return;
    }
    Init();
}

platform::VideoNetwork* OrvexAds::Network() const {
    // The pointer is borrowed from the platform services; it is null without services or without a
    // network, so callers test it before use.
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    return services != nullptr ? services->videoNetwork.get() : nullptr;
}

void OrvexAds::Init() {
    gameID = DataManager::OrvexID();
    if (platform::VideoNetwork* network = Network()) network->Initialize(gameID, false);
}

bool OrvexAds::CheckVideoReady() const {
    platform::VideoNetwork* network = Network();
    return network != nullptr && network->IsReady(placementId);
}

bool OrvexAds::CheckVideoRewardReady() const {
    platform::VideoNetwork* network = Network();
    return network != nullptr && network->IsReady(videoId);
}

void OrvexAds::ShowVideoAds(std::function<void()> callback, std::function<void()> shown) {
    callbackVideoClosed = std::move(callback);
    platform::VideoNetwork* network = Network();
    if (network == nullptr || !network->HasContent(placementId)) return;
    GoogleAds::Instance(GetEngine()).HideBanner();
    // The handle is tested when the result arrives: if this component is gone by then, neither
    // callback runs.
    engine::Handle<OrvexAds> self = this;
    (void)network->Show(placementId, [self, shown = std::move(shown)](platform::FinishState state) {
        if (!self) return;
        if (state != platform::FinishState::Failed && shown) shown();
        self->CallbackFinish(state);
    });
}

void OrvexAds::CallbackFinish(platform::FinishState finishState) {
    engine::Log::Info(std::string("Finish: ") + platform::FinishStateName(finishState));
    // Runs a copy, so a callback that starts another show can replace the member without
    // destroying the function being executed.
    if (std::function<void()> closed = callbackVideoClosed) closed();
}

void OrvexAds::ShowVideoRewardAd(std::function<void(ShowResult)> callBack) {
    engine::Log::Info("Show Video");
    callBackVideo = std::move(callBack);
    platform::VideoNetwork* network = Network();
    engine::Handle<OrvexAds> self = this;
    const bool shown =
        network != nullptr && network->Show(videoId, [self](platform::FinishState state) {
            if (self) self->HandleShowResult(state);
        });
    // Readiness can go between the facade's check and this show; the caller still gets its
    // answer, so a revive offer never waits for a result that cannot come.
    if (!shown) {
        engine::Log::Error("Video failed to show");
        StartCoroutine(ReportAtEndOfFrame(callBackVideo, ShowResult::Failed));
    }
}

void OrvexAds::HandleShowResult(platform::FinishState result) {
    engine::Log::Info(platform::FinishStateName(result));
    // Starting from Failed means a state that matches no case is reported as Failed, not as a
    // reward.
    ShowResult mapped = ShowResult::Failed;
    switch (result) {
        case platform::FinishState::Failed:
            engine::Log::Error("Video failed to show");
            break;
        case platform::FinishState::Skipped:
            engine::Log::Warning("The player skipped the video - DO NOT REWARD!");
            mapped = ShowResult::Skipped;
            break;
        case platform::FinishState::Finished:
            engine::Log::Info("Reward");
            mapped = ShowResult::Finished;
            break;
    }
    if (std::function<void(ShowResult)> done = callBackVideo) done(mapped);
}

}  // namespace lumora
