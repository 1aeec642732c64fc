#include "settings/context.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/statics.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

const engine::Statics::Registrar kRegistrar{&Context::ResetStatics};

using VideoPlayerSlot = engine::RegistrationSlot<RewardedVideoPlayer>;

int ParseIntOr(std::string_view text, int fallback) {
    return engine::ParseInt<int>(text).value_or(fallback);
}

}  // namespace

void Context::SetLevelConfig(const std::vector<std::pair<std::string, std::string>>& members) {
    listLevelConfig.clear();
    listConfig.clear();
    for (const auto& [name, text] : members) {
        listLevelConfig.push_back(ParseIntOr(name, 1));
        listConfig.push_back(text);
        engine::Log::Info(engine::Str(listLevelConfig.back(), ":", text));
    }
}

std::string Context::GetLevelConfig(int level) {
    engine::Log::Info(engine::Str("Get Level Config: ", level));
    for (std::size_t i = listLevelConfig.size(); i-- > 0;)
        if (listLevelConfig[i] <= level && i < listConfig.size()) return listConfig[i];
    return "";
}

int Context::GetLevelCapping() {
    for (std::size_t i = listLevelAd.size(); i-- > 0;)
        if (listLevelAd[i] <= curentLevel && i < levelCapping.size()) return levelCapping[i];
    return 3;
}

void Context::Init() {
    if (isInit) return;
    engine::Engine* e = EngineBinding::Bound();
    if (e == nullptr) {
        engine::Log::Error("Context::Init with no engine bound");
        return;
    }
    isInit = true;
    getScreenSize();
    timeStartAds = e->Time().RealtimeSinceStartup();
}

void Context::getScreenSize() {
    engine::Engine* bound = EngineBinding::Bound();
    if (bound == nullptr) {
        engine::Log::Error("Context::getScreenSize with no engine bound");
        return;
    }
    engine::Engine& e = *bound;
    const engine::Camera* camera = e.MainCamera();
    if (camera == nullptr) return;
    screenH = camera->OrthographicSize() * 2;
    screenW = screenH * static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
}

void Context::ResetStatics() {
    screenW = screenH = 0;
    isInit = false;
    timeStartGame = timeStartAds = 0;
    curentLevel = countLevelGift = countShowInter = 0;
    callBackVideo = nullptr;
    listLevelConfig.clear();
    listConfig.clear();
    listLevelAd.clear();
    levelCapping.clear();
    listLevel.clear();
    listTime.clear();
}

engine::Registration Context::LendVideoPlayer(engine::Engine& engine, RewardedVideoPlayer& player) {
    return engine.State().Get<VideoPlayerSlot>().Register(player);
}

void Context::PlayVideoAd(std::function<void()> callBack, const std::string& reason) {
    engine::Engine* e = EngineBinding::Bound();
    if (e == nullptr) {
        engine::Log::Error("PlayVideoAd with no engine bound: no video");
        return;
    }
    const VideoPlayerSlot* slot = e->State().Find<VideoPlayerSlot>();
    RewardedVideoPlayer* player = slot != nullptr ? slot->Get() : nullptr;
    if (player == nullptr) {
        engine::Log::Error("PlayVideoAd with no video player: no video");
        return;
    }
    callBackVideo = std::move(callBack);
    player->PlayRewarded(reason, [](bool watched) {
        std::function<void()> reward = std::move(callBackVideo);
        callBackVideo = nullptr;
        if (watched && reward) reward();
    });
}

}  // namespace lumora
