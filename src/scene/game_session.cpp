/*
 * Boots one run of the game and takes it down again. The constructor clears the static state, then
 * makes the queue, the services, the engine and the scene in that order, because each step uses
 * what the ones before it made. The other methods drive the built scene through the controller and
 * the frame runner, and the destructor takes things apart from the users down to the engine.
 */
#include "scene/game_session.h"

#include <algorithm>
#include <utility>

#include "engine/statics.h"
#include "play/manager_controller.h"
#include "scene/game_scene.h"
#include "scene/keyboard_control.h"
#include "scene/placeholder_assets.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"

namespace lumora {
namespace {

// Moves the preferences backend out of `config`, so `config.prefs` is null afterwards; the other
// fields are copied.
engine::EngineConfig EngineConfigFrom(GameSessionConfig& config) {
    engine::EngineConfig out;
    out.screenWidth = config.screenWidth;
    out.screenHeight = config.screenHeight;
    out.seed = config.seed;
    out.prefs = std::move(config.prefs);
    return out;
}

}  // namespace

GameSession::GameSession(GameSessionConfig config) {
    // A session may follow another in the same process (a restart, the next test): whatever
    // the last one left in static fields must not leak into this one.
    engine::Statics::ResetAll();
    // Made ahead of the engine because the services need its poster; the engine takes ownership of
    // it below.
    auto queue = std::make_unique<engine::MainThreadQueue>();
    if (config.platform) {
        _services = config.platform(queue->Poster());
    } else {
        _scripted = std::make_unique<platform::ScriptedPlatform>(
            platform::MakeScriptedPlatform(queue->Poster(), config.dataFolder));
        // The views inside stay valid: they point at the services, not at the bundle.
        _services = std::move(_scripted->services);
    }
    _engine = std::make_unique<engine::Engine>(EngineConfigFrom(config), std::move(queue));
    if (config.audio) _engine->Audio().SetBackend(std::move(config.audio));
    _servicesLent = platform::LendServices(*_engine, _services);
    _binding.emplace(*_engine);
    _runner = std::make_unique<engine::FrameRunner>(*_engine, config.frameSeconds);
    const PlaceholderAssets placeholders;
    const AssetSource& assets = config.assets != nullptr ? *config.assets : placeholders;
    // Must come before the scene is built, which draws on the registered assets.
    assets.Register(_engine->GetResources());
    _controller = &BuildGameScene(*_engine);
    _keyboard = &_engine->CreateObject("KeyboardControl").AddComponent<KeyboardControl>();
}

GameSession::~GameSession() {
    _engine->NotifyQuit();
    _controller = nullptr;
    _keyboard = nullptr;
    // The runner and the binding were made from the engine, so they go before it.
    _runner.reset();
    _binding.reset();
    _engine.reset();
    engine::Statics::ResetAll();
}

bool GameSession::RunUntilHomePage(std::int64_t maxFrames) {
    return _runner->Until(
        [] {
            // The page manager and its home page may not exist in the first frames, so both are
            // checked before use.
            return PageManager::Instance && PageManager::Instance->HomePage &&
                   PageManager::Instance->CurrentPage() == PageManager::Instance->HomePage.Get() &&
                   PageManager::Instance->HomePage->Object().ActiveInHierarchy();
        },
        maxFrames);
}

void GameSession::StartAtLevel(int level) {
    _engine->Prefs().SetInt("ShowTUT", 1);
    // Levels count from 0 inside the controller: 4 becomes 3, while 0 or a negative level becomes
    // 0, the first. There is no upper limit here.
    _controller->SetLevel(std::max(1, level) - 1);
    _controller->ButtonHomePlayClick();
}

bool GameSession::PauseLevelInPlay() {
    if (!_controller->IsPlaying()) return false;
    _controller->PauseForApp();
    return true;
}

}  // namespace lumora
