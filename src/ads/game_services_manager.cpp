/*
 * Passes ad requests on to AdController and the game context, and owns the switch for the test
 * menu. The banner and interstitial calls find their engine through EngineBinding and do nothing
 * while none is bound.
 */
#include "ads/game_services_manager.h"

#include "ads/ad_controller.h"
#include "ads/test_game_services.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "platform/platform_services.h"
#include "settings/context.h"
#include "settings/engine_binding.h"
#include "settings/store_links.h"

namespace lumora {
namespace {

// Makes Statics::ResetAll clear Instance too, so it does not carry over from one engine to the
// next.
const engine::Statics::Registrar kRegistrar{&GameServicesManager::ResetStatics};

}  // namespace

void GameServicesManager::ResetStatics() {
    Instance = nullptr;
}

void GameServicesManager::OnCreate() {
    Instance = this;
    const float now = GetEngine().Time().Time();
    // Backdates each timer by its full interval: at time 5 with a _maxTime of 30 it stores -25, so
    // 30 seconds already count as elapsed.
    for (int i = 0; i < 2; ++i) _oldTime[i] = now - _maxTime[i];
}

void GameServicesManager::OnStart() {
    if (ShowTestMenu && Object().GetComponent<TestGameServices>() == nullptr)
        Object().AddComponent<TestGameServices>();
}

void GameServicesManager::ToggleTestMenu() {
    // The first toggle adds the menu; later ones find it and only flip its visibility.
    if (TestGameServices* menu = Object().GetComponent<TestGameServices>()) {
        menu->SetShown(!menu->Shown());
        return;
    }
    ShowTestMenu = true;
    Object().AddComponent<TestGameServices>();
}

void GameServicesManager::ShowBanner() {
    if (engine::Engine* e = EngineBinding::Bound()) AdController::Instance(*e).ShowBanner();
}

void GameServicesManager::HideBanner() {
    if (engine::Engine* e = EngineBinding::Bound()) AdController::Instance(*e).HideBanner();
}

void GameServicesManager::ShowFull(std::function<void()> callBack) {
    // The controller's gates still apply, so callBack may never run.
    if (engine::Engine* e = EngineBinding::Bound())
        AdController::Instance(*e).ShowInterstitial("", std::move(callBack));
}

void GameServicesManager::ShowVideo(std::function<void()> callBack, std::function<void()>) {
    // Going through the context adds the connection check and the player's notices, which
    // AdController does not provide.
    Context::PlayVideoAd(std::move(callBack), "");
}

void GameServicesManager::RateApp() {
    OpenStoreAddress(StoreLinks::Current().AppPage());
}

}  // namespace lumora
