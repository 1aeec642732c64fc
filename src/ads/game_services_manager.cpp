#include "ads/game_services_manager.h"

#include "ads/ad_controller.h"
#include "settings/context.h"
#include "settings/engine_binding.h"
#include "settings/store_links.h"

namespace lumora {

void GameServicesManager::ShowVideo(std::function<void()> onFinished) {
    Context::PlayVideoAd(std::move(onFinished), "");
}

void GameServicesManager::HideBanner() {
    if (engine::Engine* e = EngineBinding::Bound()) AdController::Instance(*e).HideBanner();
}

void GameServicesManager::ShowBanner() {
    if (engine::Engine* e = EngineBinding::Bound()) AdController::Instance(*e).ShowBanner();
}

void GameServicesManager::RateApp() {
    OpenStoreAddress(StoreLinks::Current().AppPage());
}

}  // namespace lumora
