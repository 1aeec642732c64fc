// Shared set-up of the sound tests: a fresh engine with its recording audio backend, process-wide
// state reset around each test, and clips of a chosen length.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/statics.h"
#include "settings/engine_binding.h"

namespace lumora::testing {

inline std::shared_ptr<const engine::AudioClip> TestClip(std::string name, float length = 1.0f) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->length = length;
    return clip;
}

// A member placed first, so the reset runs before the engine is made and after it is gone.
struct FreshStatics {
    FreshStatics() { engine::Statics::ResetAll(); }
    ~FreshStatics() { engine::Statics::ResetAll(); }
};

class SoundTest : public ::testing::Test {
  protected:
    engine::RecordingAudioBackend& Recorded() { return *engine.Audio().Recording(); }
    static std::vector<std::string> Names(const std::vector<engine::PlayedSound>& played) {
        std::vector<std::string> names;
        for (const engine::PlayedSound& p : played) names.push_back(p.clip);
        return names;
    }

    FreshStatics statics;
    engine::Engine engine;
    const EngineBinding binding{engine};
    engine::FrameRunner runner{engine};
};

}  // namespace lumora::testing
