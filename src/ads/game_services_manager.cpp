#include "ads/game_services_manager.h"

#include "ads/ad_controller.h"
#include "engine/log.h"
#include "settings/context.h"

namespace lumora {

void GameServicesManager::ShowVideo(std::function<void()> onFinished) {
    Context::PlayVideoAd(std::move(onFinished), "");
}

void GameServicesManager::HideBanner() {
    AdController::Instance().HideBanner();
}

void GameServicesManager::ShowBanner() {
    AdController::Instance().ShowBanner();
}

void GameServicesManager::RateApp() {
    engine::Log::Info("RateApp: the store page is not available on this build");
}

}  // namespace lumora
