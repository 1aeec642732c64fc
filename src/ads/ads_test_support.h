// Test support for the ads layer: an engine with the scripted outside services lent to it and
// bound to the game's static facades, a notice board that records what it was asked to show,
// and a clock driven in whole real seconds. Test code only.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/statics.h"
#include "platform/platform_services.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_video_network.h"
#include "settings/context.h"
#include "settings/data_manager.h"
#include "settings/engine_binding.h"
#include "settings/recorded_notices.h"

namespace lumora {

struct AdsWorld {
    AdsWorld() { Context::timeStartAds = 0; }
    ~AdsWorld() { engine::Statics::ResetAll(); }

    // Runs frames of `dt` real seconds until `seconds` have passed.
    void Run(double seconds, float dt = 0.25f) {
        for (double t = 0; t < seconds - 1e-9; t += dt) engine.Frame(dt);
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    float Now() const { return engine.Time().RealtimeSinceStartup(); }
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        for (const auto& e : p.analytics->TakeEvents()) names.push_back(e.name);
        return names;
    }
    // Whether a log line equal to `text` was written since the world was made.
    bool Logged(const std::string& text) const {
        for (const auto& line : engine::Log::Last(engine::Log::Count() - logStart))
            if (line.text == text) return true;
        return false;
    }

    const bool reset = (engine::Statics::ResetAll(), true);
    engine::Engine engine;
    const EngineBinding binding{engine};
    platform::ScriptedPlatform p = platform::MakeScriptedPlatform(engine.MainThread().Poster(), "");
    const engine::Registration lent = platform::LendServices(engine, p.services);
    RecordedNotices notices;
    const engine::Registration lentNotices = Context::LendNotices(engine, notices);
    const std::size_t logStart = engine::Log::Count();
};

}  // namespace lumora
