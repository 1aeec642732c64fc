#include "desktop/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "desktop/desktop_test_support.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace lumora::desktop {
namespace {

// A real mixer on SDL's dummy device, which plays in real time without a sound card.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto owned = SdlAudioBackend::Open();
        ASSERT_NE(owned, nullptr) << SDL_GetError();
        backend = owned.get();
        engine.Audio().SetBackend(std::move(owned));
        source = &engine.CreateObject("sound").AddComponent<engine::AudioSource>();
        other = &engine.CreateObject("other").AddComponent<engine::AudioSource>();
    }
    void TearDown() override { engine.Audio().SetBackend(nullptr); }

    std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds) {
        const std::string file = dir.File(std::string(name) + ".wav");
        EXPECT_TRUE(testing::WriteWav(file, seconds));
        return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, file, seconds});
    }

    testing::ScratchDir dir;
    engine::Engine engine;
    SdlAudioBackend* backend = nullptr;
    engine::AudioSource* source = nullptr;
    engine::AudioSource* other = nullptr;
};

TEST_F(SdlAudioTest, OneShotsOverlapAndStopEndsThemAll) {
    const auto tick = Clip("tick", 5);
    for (int i = 0; i < 3; ++i) source->PlayOneShot(tick);
    other->PlayOneShot(tick);
    EXPECT_EQ(backend->PlayingChannels(), 4);
    source->Stop();
    EXPECT_EQ(backend->PlayingChannels(), 1);
}

TEST_F(SdlAudioTest, TheMainSoundIsReplacedWhileOneShotsPlayOn) {
    source->SetClip(Clip("music", 5));
    source->Play();
    source->Play();
    EXPECT_EQ(backend->PlayingChannels(), 1);
    source->PlayOneShot(Clip("tick", 5));
    source->Play();
    EXPECT_EQ(backend->PlayingChannels(), 2);
}

TEST_F(SdlAudioTest, OpensMoreChannelsWhenEveryOneSounds) {
    const auto tick = Clip("tick", 5);
    for (int i = 0; i < 40; ++i) source->PlayOneShot(tick);
    EXPECT_EQ(backend->PlayingChannels(), 40);
}

TEST_F(SdlAudioTest, MuteAndVolumeSetTheLevelOfTheSourceOnly) {
    source->SetClip(Clip("music", 5));
    other->SetClip(Clip("birds", 5));
    source->SetVolume(0.5f);
    source->Play();
    other->Play();
    constexpr float kStep = 1.0f / 128;
    EXPECT_NEAR(backend->MainLevel(*source), 0.5f, kStep);
    source->SetMute(true);
    EXPECT_EQ(backend->MainLevel(*source), 0.0f);
    EXPECT_NEAR(backend->MainLevel(*other), 1.0f, kStep);
    source->SetVolume(0.25f);
    source->SetMute(false);
    EXPECT_NEAR(backend->MainLevel(*source), 0.25f, kStep);
    // A source muted before it plays starts silent.
    other->SetMute(true);
    other->Play();
    EXPECT_EQ(backend->MainLevel(*other), 0.0f);
}

TEST_F(SdlAudioTest, ALoopingSourceKeepsPlayingPastItsClip) {
    const auto blip = Clip("blip", 0.05f);
    source->SetClip(blip);
    source->SetLoop(true);
    source->Play();
    other->SetClip(blip);
    other->Play();
    // The plain one ends after its 50 ms; give the device up to two seconds to get there.
    for (int waited = 0; waited < 2000 && backend->MainLevel(*other) >= 0; waited += 10)
        SDL_Delay(10);
    EXPECT_LT(backend->MainLevel(*other), 0.0f);
    EXPECT_GE(backend->MainLevel(*source), 0.0f);
}

TEST(SdlAudioOpenTest, NoSoundDeviceMeansSilenceAndOneLogLine) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Log::Clear();
    EXPECT_EQ(SdlAudioBackend::Open(), nullptr);
    EXPECT_EQ(engine::Log::Count(), 1u);
    EXPECT_TRUE(engine::Log::Contains("silently"));
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace lumora::desktop
