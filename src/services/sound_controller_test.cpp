/*
 * Checks the game screen's sound controller: registration, reuse and growth of its effect sources,
 * and the switch with its pictures, music and stored setting. The fixture builds a controller with
 * views, sprites and looping music. The tests advance time through the runner so clips can end,
 * then compare the sources' state and the recorded sounds.
 */
#include "services/sound_controller.h"

#include <gtest/gtest.h>

#include "engine/scene_object.h"
#include "services/sound_test_support.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using testing::TestClip;

class SoundControllerTest : public testing::SoundTest {
  protected:
    SoundControllerTest() {
        sound.ImgOn = MakeSprite("on");
        sound.ImgOff = MakeSprite("off");
        sound.ImgSoundOn = MakeSprite("home on");
        sound.ImgSoundOff = MakeSprite("home off");
        sound.ImgView = &engine.CreateObject("button").AddComponent<engine::Image>();
        sound.ImgHomeView = &engine.CreateObject("home button").AddComponent<engine::Image>();
        engine::SceneObject& bg = engine.CreateObject("music");
        auto& music = bg.AddComponent<engine::AudioSource>(TestClip("theme", 30));
        music.SetLoop(true);
        sound.BgSound = &music;
    }

    // Each call makes a separate sprite, so comparing pointers is enough to tell the four pictures
    // apart.
    static std::shared_ptr<const engine::Sprite> MakeSprite(const char* name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        return sprite;
    }

    // Declared before the controller because members are initialised in order and the controller
    // is added to this object. Both exist before the constructor body fills in the views and
    // music.
    engine::SceneObject& holder = engine.CreateObject("SoundController");
    SoundController& sound = holder.AddComponent<SoundController>();
};

TEST_F(SoundControllerTest, RegistersItselfWhenMade) {
    EXPECT_EQ(SoundController::Ins.Get(), &sound);
    EXPECT_TRUE(sound.OnSound);
}

TEST_F(SoundControllerTest, EffectsTakeTheFirstFreeSourceAndAddOneWhenAllAreBusy) {
    const auto a = TestClip("a");
    const auto b = TestClip("b");
    const auto c = TestClip("c");
    const auto d = TestClip("d");
    sound.PlayerSound(a);
    // One frame is too short for the first clip to end, so source 0 is still busy. The second clip
    // therefore needs source 1, and the third needs source 2.
    runner.Frames(1);
    sound.PlayerSound(b);
    sound.PlayerSound(c);
    ASSERT_EQ(sound.AudioSources.size(), 3u);
    EXPECT_NE(sound.AudioSources[0], sound.AudioSources[1]);
    EXPECT_NE(sound.AudioSources[1], sound.AudioSources[2]);
    for (const auto& source : sound.AudioSources) {
        // New sources go on the controller's own object, not on objects of their own.
        EXPECT_EQ(&source->Object(), &holder);
        EXPECT_FALSE(source->PlayOnAwake());
    }
    EXPECT_EQ(Names(Recorded().TakePlayed()), (std::vector<std::string>{"a", "b", "c"}));

    runner.Seconds(1.1f);  // every clip has ended
    sound.PlayerSound(d);
    // The previous call made source 0 busy again, so the scan moves on to source 1. Source 2 stays
    // idle and the pool stays at three.
    sound.PlayerSound(a);
    ASSERT_EQ(sound.AudioSources.size(), 3u);
    EXPECT_EQ(sound.AudioSources[0]->Clip(), d);
    EXPECT_EQ(sound.AudioSources[1]->Clip(), a);  // the first one is busy again
    EXPECT_TRUE(sound.AudioSources[0]->IsPlaying());
    EXPECT_EQ(Names(Recorded().TakePlayed()), (std::vector<std::string>{"d", "a"}));
}

TEST_F(SoundControllerTest, NothingPlaysWithTheSoundOffOrWithoutAClip) {
    struct Case {
        const char* name;
        bool soundOn;
        std::shared_ptr<const engine::AudioClip> clip;
    };
    const Case cases[] = {
        {"sound off", false, TestClip("a")},
        {"no clip", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the controller's copy directly and leaves the stored setting alone, since
        // PlayerSound looks only at OnSound.
        sound.OnSound = c.soundOn;
        sound.PlayerSound(c.clip);
        // The refusal comes before the pool is touched, so no source is added. That also lets both
        // cases share one controller.
        EXPECT_TRUE(sound.AudioSources.empty());
        EXPECT_TRUE(Recorded().TakePlayed().empty());
    }
}

TEST_F(SoundControllerTest, SwitchingOffSilencesEverythingAndOnRestartsTheMusicFromItsStart) {
    sound.BgSound->Play();
    sound.PlayerSound(TestClip("a"));
    sound.PlayerSound(TestClip("b"));
    runner.Seconds(0.5f);
    // Drops the starts of the music and both effects, so the later check sees only what switching
    // back on begins.
    Recorded().TakePlayed();

    sound.ButtonSoundClick();
    EXPECT_FALSE(sound.OnSound);
    EXPECT_EQ(sound.ImgView->GetSprite(), sound.ImgOff);
    EXPECT_EQ(sound.ImgHomeView->GetSprite(), sound.ImgSoundOff);
    EXPECT_FALSE(sound.BgSound->IsPlaying());
    for (const auto& source : sound.AudioSources) EXPECT_FALSE(source->IsPlaying());

    // Time passes while switched off, so a sound wrongly started in the silence would show up in
    // the record below.
    runner.Seconds(0.5f);
    sound.ButtonSoundClick();
    EXPECT_TRUE(sound.OnSound);
    EXPECT_EQ(sound.ImgView->GetSprite(), sound.ImgOn);
    EXPECT_EQ(sound.ImgHomeView->GetSprite(), sound.ImgSoundOn);
    EXPECT_TRUE(sound.BgSound->IsPlaying());
    // Only the music comes back, as a fresh start of its clip; the effects stay over.
    const std::vector<engine::PlayedSound> played = Recorded().TakePlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "theme");
    EXPECT_TRUE(played[0].loop);
    EXPECT_FALSE(played[0].oneShot);
    for (const auto& source : sound.AudioSources) EXPECT_FALSE(source->IsPlaying());
}

// The switch is the stored setting: it is written at once and read by the next controller, as
// at the next start of the app.
TEST_F(SoundControllerTest, TheSwitchIsStoredAndReadByTheNextController) {
    sound.ButtonSoundClick();
    EXPECT_FALSE(DataManager::IsSoundOn());
    // Made after the setting was stored, so its OnCreate picks up the off state. The fixture's
    // controller keeps its own OnSound copy.
    SoundController& next = engine.CreateObject("next").AddComponent<SoundController>();
    EXPECT_FALSE(next.OnSound);
    next.PlayerSound(TestClip("a"));
    EXPECT_TRUE(Recorded().TakePlayed().empty());
    // Flips this controller's copy from off to on and stores that, which the third controller then
    // reads.
    next.ButtonSoundClick();
    EXPECT_TRUE(DataManager::IsSoundOn());
    EXPECT_TRUE(engine.CreateObject("third").AddComponent<SoundController>().OnSound);
}

TEST_F(SoundControllerTest, TheSwitchWorksWithNoViewsOrMusicSet) {
    SoundController& bare = engine.CreateObject("bare").AddComponent<SoundController>();
    // Played while the sound is on, so there is one effect source for the switch to stop and for
    // front() to return.
    bare.PlayerSound(TestClip("a"));
    bare.ButtonSoundClick();
    EXPECT_FALSE(bare.OnSound);
    EXPECT_FALSE(bare.AudioSources.front()->IsPlaying());
    bare.ButtonSoundClick();
    EXPECT_TRUE(bare.OnSound);
    // The fixture's controller registered first; the one created later has taken its place in Ins.
    EXPECT_EQ(SoundController::Ins.Get(), &bare);
}

}  // namespace
}  // namespace lumora
