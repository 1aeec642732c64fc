/*
 * Checks sound sources from two sides: against the default recording backend, whose list shows
 * what was started, and against a mock that verifies the calls and their order. Timing tests
 * advance the clock in quarter-second frames and compare IsPlaying with the clip length.
 * TakePlayed empties the record, so a test that reads it twice sees only what was started in
 * between.
 */
#include "engine/audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

using ::testing::_;
using ::testing::Field;
using ::testing::InSequence;
using ::testing::Ref;

std::shared_ptr<const AudioClip> MakeClip(std::string name, float length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), "", length});
}

std::vector<std::string> Names(const std::vector<PlayedSound>& sounds) {
    std::vector<std::string> names;
    for (const PlayedSound& s : sounds) names.push_back(s.clip);
    return names;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    // Runs frames of a quarter second of real time each.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.25f);
    }
    // Recording() is null once another kind of backend is set, so tests on this fixture must keep
    // the default one.
    RecordingAudioBackend& Recorded() { return *engine.Audio().Recording(); }

    Engine engine;
    std::shared_ptr<const AudioClip> music = MakeClip("music", 1.0f);
    std::shared_ptr<const AudioClip> click = MakeClip("click", 0.1f);
    // Built without playOnAwake, so enabling it on creation records nothing and each test starts
    // with an empty record.
    AudioSource& source = engine.CreateObject("speaker").AddComponent<AudioSource>(music);
};

TEST_F(AudioSourceTest, PlayingLastsTheClipLengthInRealTime) {
    // Game time is stopped; a sound still ends when its length has passed on the wall clock.
    engine.Time().SetTimeScale(0);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // 3 × 0.25 = 0.75 s, still short of the 1 s clip. The fourth frame reaches 1 s, and IsPlaying
    // requires strictly less than the length.
    Run(3);
    EXPECT_TRUE(source.IsPlaying());
    Run(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Names(Recorded().TakePlayed()), std::vector<std::string>{"music"});
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromItsStart) {
    source.Play();
    Run(3);
    source.Play();
    // Now 1.5 s after the first Play but 0.75 s after the second, which moved the start time, so
    // the clip still counts as playing.
    Run(3);
    EXPECT_TRUE(source.IsPlaying());
    Run(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Names(Recorded().TakePlayed()), (std::vector<std::string>{"music", "music"}));
    EXPECT_TRUE(Recorded().Played().empty());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStopped) {
    source.SetLoop(true);
    source.Play();
    // Ten seconds, ten times the clip length: for a looping clip IsPlaying does not look at the
    // clock.
    Run(40);
    EXPECT_TRUE(source.IsPlaying());
    source.SetLoop(false);  // the backend loops on until the next Play
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Recorded().StopCount(), 1u);
    const std::vector<PlayedSound> played = Recorded().TakePlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].loop);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheClip) {
    source.SetVolume(0.8f);
    source.PlayOneShot(click, 0.5f);
    source.PlayOneShot(click);
    // One-shots leave the playing flag alone, so they do not make the source count as playing.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Clip(), music);
    source.Play();

    const std::vector<PlayedSound> played = Recorded().TakePlayed();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "click");
    EXPECT_TRUE(played[0].oneShot);
    EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
    EXPECT_TRUE(played[1].oneShot);
    // The default scale of 1 leaves the source's own volume of 0.8, where the first one-shot was
    // halved to 0.4.
    EXPECT_FLOAT_EQ(played[1].volume, 0.8f);
    EXPECT_EQ(played[2].clip, "music");
    EXPECT_FALSE(played[2].oneShot);
}

TEST_F(AudioSourceTest, MutedSourcePlaysSilentlyAndIsRecordedAsMuted) {
    source.SetMute(true);
    source.Play();
    source.PlayOneShot(click);
    // Muting does not touch the clock, so the same marks hold as for an audible clip: playing at
    // 0.75 s, over at 1 s.
    Run(3);
    EXPECT_TRUE(source.IsPlaying());
    Run(1);
    EXPECT_FALSE(source.IsPlaying());
    const std::vector<PlayedSound> played = Recorded().TakePlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].muted);
    EXPECT_TRUE(played[1].muted);
}

TEST_F(AudioSourceTest, SourceThatIsSwitchedOffNeitherPlaysNorKeepsPlaying) {
    source.Play();
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    // This Stop was sent by OnDisable, because the source had given the backend a sound.
    EXPECT_EQ(Recorded().StopCount(), 1u);
    // Both calls are refused while the object is inactive and leave no entry, so the record at the
    // end holds the first play alone.
    source.Play();
    source.PlayOneShot(click);
    source.Object().SetActive(true);
    // With the object active again, this covers the other half of the condition, the component's
    // own switch.
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Names(Recorded().TakePlayed()), std::vector<std::string>{"music"});
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEveryEnable) {
    // Created inactive, so adding the source does not enable it yet and nothing plays until
    // SetActive(true).
    SceneObject& obj = engine.CreateObject("jingle", nullptr, false);
    AudioSource& awake = obj.AddComponent<AudioSource>(music, true);
    EXPECT_TRUE(Recorded().Played().empty());
    obj.SetActive(true);
    EXPECT_TRUE(awake.IsPlaying());
    awake.SetEnabled(false);
    // OnEnable looks at the flag each time, so switching the component back on adds the second
    // entry.
    awake.SetEnabled(true);
    EXPECT_EQ(Names(Recorded().TakePlayed()), (std::vector<std::string>{"music", "music"}));

    // Without the flag (the fixture's source) enabling plays nothing.
    source.Object().SetActive(false);
    source.Object().SetActive(true);
    EXPECT_TRUE(Recorded().Played().empty());
}

class MockBackend : public AudioBackend {
  public:
    MOCK_METHOD(void, Play, (const AudioSource&, const AudioClip&, float, bool, bool), (override));
    MOCK_METHOD(void, Stop, (const AudioSource&), (override));
    MOCK_METHOD(void, SetMute, (const AudioSource&, bool), (override));
    MOCK_METHOD(void, SetVolume, (const AudioSource&, float), (override));
};

TEST(AudioSystemTest, EveryChangeReachesTheBackendInOrder) {
    Engine engine;
    // StrictMock turns a call without a matching expectation into a failure, which is how a
    // repeated SetMute that got through would show up.
    auto owned = std::make_unique<::testing::StrictMock<MockBackend>>();
    // Taken before ownership moves to the audio system; the reference holds for as long as that
    // backend stays installed.
    MockBackend& backend = *owned;
    engine.Audio().SetBackend(std::move(owned));
    EXPECT_EQ(engine.Audio().Recording(), nullptr);
    const auto music = MakeClip("music", 2);
    const auto click = MakeClip("click", 0.1f);
    SceneObject& obj = engine.CreateObject("speaker");
    AudioSource& source = obj.AddComponent<AudioSource>(music);
    // Sends nothing by itself: the flag reaches the backend as the loop argument of the next Play.
    source.SetLoop(true);
    {
        // Expectations created while this object lives must be met in the order they are written.
        InSequence order;
        EXPECT_CALL(backend,
                    Play(Ref(source), Field(&AudioClip::name, "music"), 1.0f, true, false));
        EXPECT_CALL(backend, SetMute(Ref(source), true));
        EXPECT_CALL(backend, SetVolume(Ref(source), 0.5f));
        EXPECT_CALL(backend,
                    Play(Ref(source), Field(&AudioClip::name, "click"), 0.25f, false, true));
        EXPECT_CALL(backend, Stop(Ref(source)));
        EXPECT_CALL(backend, Play(Ref(source), _, _, _, false));
        // Destroying a source that sounded stops it before it goes.
        EXPECT_CALL(backend, Stop(Ref(source)));
    }
    source.Play();
    source.SetMute(true);
    source.SetMute(true);  // no change, nothing sent
    source.SetVolume(0.5f);
    // Volume 0.5 times scale 0.5 gives the 0.25 expected above.
    source.PlayOneShot(click, 0.5f);
    source.Stop();
    source.Play();
    engine.Destroy(obj);
    engine.Frame(0.1f);
}

TEST(AudioSystemTest, ClearingTheBackendRestoresARecordingOne) {
    Engine engine;
    ASSERT_NE(engine.Audio().Recording(), nullptr);
    // NiceMock lets calls without expectations pass quietly, as this backend is only there to be
    // replaced.
    engine.Audio().SetBackend(std::make_unique<::testing::NiceMock<MockBackend>>());
    engine.Audio().SetBackend(nullptr);
    ASSERT_NE(engine.Audio().Recording(), nullptr);
    // Has no clip of its own; PlayOneShot needs only the one it is given.
    AudioSource& source = engine.CreateObject("speaker").AddComponent<AudioSource>();
    source.PlayOneShot(MakeClip("click", 0.1f));
    EXPECT_EQ(Names(engine.Audio().Recording()->TakePlayed()), std::vector<std::string>{"click"});
}

}  // namespace
}  // namespace engine
