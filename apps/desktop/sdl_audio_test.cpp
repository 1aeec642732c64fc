/*
 * Drives the real mixer backend and the holding one through engine audio sources, and checks them
 * by what they report: sounds playing, levels, decoded bytes, log lines and the sounds handed
 * over. The mixer tests open a device on SDL's dummy driver and play short WAV files written for
 * the purpose. The tests of a failing open change the process's audio driver setting or name
 * another library, and read the log. The holding tests need no device or files, since a recording
 * backend receives what was held.
 */
#include "desktop/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_test_support.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace lumora::desktop {
namespace {

// A real mixer on SDL's dummy device, which plays in real time without a sound card.
class SdlAudioTest : public ::testing::Test {
  protected:
    // The driver is chosen before Open because SDL reads the variable when its audio subsystem
    // starts. Ownership moves to the engine, so `backend` is a plain pointer, good only while the
    // engine keeps that backend installed.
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

    // The file is real because the backend opens `source` as a path. That path is also the key of
    // its caches, so two clips of one name share a file and a decoded chunk. The check is an
    // EXPECT since an ASSERT cannot return from a function with a result.
    std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds) {
        const std::string file = dir.File(std::string(name) + ".wav");
        EXPECT_TRUE(testing::WriteWav(file, seconds));
        return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, file, seconds});
    }

    // Declared before the engine and so destroyed after it: the directory outlasts whatever still
    // plays from its files.
    testing::ScratchDir dir;
    engine::Engine engine;
    SdlAudioBackend* backend = nullptr;
    engine::AudioSource* source = nullptr;
    engine::AudioSource* other = nullptr;
};

// Five seconds outlast the test, so a count falls only when something is stopped. Stop halts the
// three channels owned by `source` and leaves the one of `other`.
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

// The mixer starts with 16 channels and doubles when all sound: the 17th sound brings 32 and the
// 33rd brings 64, still under the limit of 128.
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
    // The mixer keeps levels as whole numbers from 0 to 128, so a level read back can differ from
    // the one asked for by rounding, by less than one step.
    constexpr float kStep = 1.0f / 128;
    EXPECT_NEAR(backend->MainLevel(*source), 0.5f, kStep);
    source->SetMute(true);
    EXPECT_EQ(backend->MainLevel(*source), 0.0f);
    EXPECT_NEAR(backend->MainLevel(*other), 1.0f, kStep);
    // While muted, the new volume is only recorded and the channel stays at 0. Unmuting applies
    // it: 0.25 becomes 32 of 128.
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
    // MainLevel gives -1 once no main sound plays and 0 or more while one does, even muted, so the
    // sign alone tells whether it has ended.
    EXPECT_LT(backend->MainLevel(*other), 0.0f);
    EXPECT_GE(backend->MainLevel(*source), 0.0f);
}

TEST_F(SdlAudioTest, TheMusicIsStreamedAndASecondLoopPlaysDecoded) {
    const auto music = Clip("music", 5);
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    // Five seconds decoded would be about 900 KB at the device's rate.
    EXPECT_EQ(backend->DecodedBytes(), 0u);
    // The one stream already belongs to `source`, so this loop falls through to a decoded chunk on
    // a channel. The count of two below is that channel plus the stream.
    other->SetClip(Clip("birds", 5));
    other->SetLoop(true);
    other->Play();
    EXPECT_GT(backend->DecodedBytes(), 0u);
    EXPECT_EQ(backend->PlayingChannels(), 2);
    // The stream follows its source's level, stop and replacement like a channel.
    source->SetVolume(0.5f);
    EXPECT_NEAR(backend->MainLevel(*source), 0.5f, 1.0f / 128);
    source->SetMute(true);
    EXPECT_EQ(backend->MainLevel(*source), 0.0f);
    source->SetLoop(false);
    source->Play();  // a plain main sound replaces the stream, on a channel
    // Still two, but now both are channels: Play halted the stream, and a sound that does not loop
    // is never given it.
    EXPECT_EQ(backend->PlayingChannels(), 2);
    source->Stop();
    EXPECT_EQ(backend->PlayingChannels(), 1);
    EXPECT_LT(backend->MainLevel(*source), 0.0f);
    EXPECT_GE(backend->MainLevel(*other), 0.0f);
}

TEST(SdlAudioOpenTest, NoSoundDeviceMeansSilenceAndOneLogLine) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Log::Clear();
    EXPECT_EQ(SdlAudioBackend::Open(), nullptr);
    EXPECT_EQ(engine::Log::Count(), 1u);
    EXPECT_TRUE(engine::Log::Contains("silently"));
    // The variable belongs to the whole process, so it is put back for the tests that run after
    // this one.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The mixer library not installed, or one without the mixer's functions (SDL's own library is
// loaded, and has none of them): silence and one line naming the cause, on a device that
// would open. Asked twice, the second answer comes from what the first found.
TEST(SdlAudioOpenTest, NoUsableSoundLibraryMeansSilenceAndOneLogLine) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The first name fails in dlopen. The second loads but lacks the functions, and Mix_Init is
    // the one reported because it is looked up first and only the first missing name is kept.
    const struct {
        const char* library;
        const char* said;
    } cases[] = {
        {"libno-such-mixer.so.0", "cannot load libno-such-mixer.so.0"},
        {"libSDL2-2.0.so.0", "libSDL2-2.0.so.0 has no Mix_Init"},
    };
    for (const auto& c : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Cleared on each attempt, so the count of one shows that the remembered failure is
            // logged again rather than passed over.
            engine::Log::Clear();
            EXPECT_EQ(SdlAudioBackend::Open(c.library), nullptr) << c.library;
            EXPECT_EQ(engine::Log::Count(), 1u) << c.library;
            EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, c.said)) << c.library;
            EXPECT_TRUE(engine::Log::Contains("silently")) << c.library;
        }
    }
    // The real library still opens afterwards.
    EXPECT_NE(SdlAudioBackend::Open(), nullptr);
}

// What is asked before the device opens, handed to the backend that then plays it.
class HeldAudioTest : public ::testing::Test {
  protected:
    engine::AudioSource& Source(const char* name) {
        return engine.CreateObject(name).AddComponent<engine::AudioSource>();
    }
    // The held backend copies the clip without opening it, so a source that names no file will do.
    static std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds = 5) {
        return std::make_shared<const engine::AudioClip>(
            engine::AudioClip{name, std::string("placeholder:") + name, seconds});
    }
    // Empties the held list as it reads it, so a second call returns nothing. A looping sound
    // muted at a quarter reads "tune looping muted at 0.250000", with the six decimals of
    // std::to_string.
    std::vector<std::string> HandedOver() {
        engine::RecordingAudioBackend to;
        held->HandTo(to);
        std::vector<std::string> out;
        for (const engine::PlayedSound& p : to.Played())
            out.push_back(p.clip +
                          (p.oneShot ? " once"
                           : p.loop  ? " looping"
                                     : "") +
                          (p.muted ? " muted" : "") + " at " + std::to_string(p.volume));
        return out;
    }

    engine::Engine engine;
    // Must stay below `engine`: members are initialised in the order declared, and this one
    // installs itself in the engine.
    HeldAudioBackend* held = [this] {
        auto owned = std::make_unique<HeldAudioBackend>();
        HeldAudioBackend* raw = owned.get();
        engine.Audio().SetBackend(std::move(owned));
        return raw;
    }();
};

TEST_F(HeldAudioTest, HandsOverWhatStillPlaysInTheOrderAskedFor) {
    engine::AudioSource& music = Source("music");
    music.SetClip(Clip("tune"));
    music.SetLoop(true);
    music.Play();
    engine::AudioSource& effects = Source("effects");
    effects.PlayOneShot(Clip("click"), 0.5f);
    effects.SetClip(Clip("short", 0));  // over as soon as it starts
    effects.Play();
    engine::AudioSource& birds = Source("birds");
    birds.SetClip(Clip("first"));
    birds.Play();
    birds.SetClip(Clip("second"));
    birds.Play();  // replaces the first
    music.SetVolume(0.25f);
    // The held backend ignores this call; "muted" shows up below because the receiving backend
    // gets the source itself, which knows its mute.
    music.SetMute(true);
    EXPECT_EQ(HandedOver(),
              (std::vector<std::string>{"tune looping muted at 0.250000", "click once at 0.500000",
                                        "second at 1.000000"}));
    EXPECT_EQ(held->Held(), 0u);
    EXPECT_TRUE(HandedOver().empty());
}

TEST_F(HeldAudioTest, ASourceStoppedOrGoneHandsOverNothing) {
    engine::AudioSource& stopped = Source("stopped");
    stopped.SetClip(Clip("tune"));
    stopped.Play();
    stopped.PlayOneShot(Clip("click"));
    stopped.Stop();
    engine::SceneObject& gone = engine.CreateObject("gone");
    gone.AddComponent<engine::AudioSource>().PlayOneShot(Clip("pop"));
    // A held sound points at its source, and HandTo reads through that pointer, so the record has
    // to be forgotten by the time the source is gone.
    engine.Destroy(gone);
    engine.Frame(0.016f);
    EXPECT_TRUE(HandedOver().empty());
}

TEST_F(HeldAudioTest, KeepsAFewFramesOfOneShotsAtMost) {
    engine::AudioSource& effects = Source("effects");
    for (std::size_t i = 0; i < HeldAudioBackend::kMostOneShots + 10; ++i)
        effects.PlayOneShot(Clip("click"));
    effects.SetClip(Clip("tune"));
    effects.Play();
    // Of the 74 one-shots the last 10 are dropped. The main sound is outside that limit, which
    // makes 65.
    EXPECT_EQ(held->Held(), HeldAudioBackend::kMostOneShots + 1);
}

}  // namespace
}  // namespace lumora::desktop
