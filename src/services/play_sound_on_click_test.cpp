/*
 * Checks that button and pop-up sounds reach the shared SoundManager, follow the stored sound
 * setting, and stop when the component behind them is gone. The tests drive clicks and activation,
 * then read what the recording audio output was asked to play. TakePlayed hands over the sounds
 * recorded so far, so calling it without using the result clears the record before the part under
 * test.
 */
#include "services/play_sound_on_click.h"

#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/scene_object.h"
#include "services/play_sound_on_appear.h"
#include "services/sound_controller.h"
#include "services/sound_test_support.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using testing::TestClip;

class PlaySoundOnClickTest : public testing::SoundTest {};

TEST_F(PlaySoundOnClickTest, AClickPlaysThroughTheSoundManagerWhileTheSwitchIsOn) {
    SoundController& screen = engine.CreateObject("screen").AddComponent<SoundController>();
    engine::SceneObject& object = engine.CreateObject("button");
    engine::Button& button = object.AddComponent<engine::Button>();
    object.AddComponent<PlaySoundOnClick>().soundClip = TestClip("click");
    engine::SceneObject& popup = engine.CreateObject("popup", nullptr, false);
    // The pop-up is created inactive, so adding the component does not enable it and its sound
    // waits for SetActive(true).
    popup.AddComponent<PlaySoundOnAppear>().soundClip = TestClip("whoosh");
    // OnStart has to run before the first click, since it is what attaches the listener to the
    // button.
    runner.Frames(1);
    Recorded().TakePlayed();

    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(button.Click());
        const std::vector<engine::PlayedSound> played = Recorded().TakePlayed();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, "click");
        EXPECT_TRUE(played[0].oneShot);
        EXPECT_FLOAT_EQ(played[0].volume, 0.6f);
    }
    // Clicking adds no listeners: the one attached in OnStart serves both clicks.
    EXPECT_EQ(button.ListenerCount(), 1u);
    // The screen's controller gained no effect player, so the clicks did not go through it.
    EXPECT_TRUE(screen.AudioSources.empty());

    // Switched off, neither the click nor the pop-up's sound starts; on again, both do.
    screen.ButtonSoundClick();
    ASSERT_FALSE(DataManager::IsSoundOn());
    ASSERT_TRUE(button.Click());
    popup.SetActive(true);
    // Switched off again so that the later SetActive(true) is a fresh enable and can play the
    // sound.
    popup.SetActive(false);
    EXPECT_TRUE(Recorded().TakePlayed().empty());
    screen.ButtonSoundClick();
    ASSERT_TRUE(button.Click());
    popup.SetActive(true);
    EXPECT_EQ(Names(Recorded().TakePlayed()), (std::vector<std::string>{"click", "whoosh"}));
}

TEST_F(PlaySoundOnClickTest, AButtonThatOutlivesItsSoundStaysQuiet) {
    engine::SceneObject& object = engine.CreateObject("button");
    engine::Button& button = object.AddComponent<engine::Button>();
    auto& sound = object.AddComponent<PlaySoundOnClick>();
    sound.soundClip = TestClip("click");
    runner.Frames(1);
    engine.Destroy(sound);
    runner.Frames(1);
    Recorded().TakePlayed();
    // The click still counts as handled; the listener stays on the button but finds its handle
    // empty.
    ASSERT_TRUE(button.Click());
    EXPECT_TRUE(Recorded().TakePlayed().empty());
}

TEST_F(PlaySoundOnClickTest, APopUpPlaysItsSoundEachTimeItAppears) {
    engine::SceneObject& popup = engine.CreateObject("popup", nullptr, false);
    popup.AddComponent<PlaySoundOnAppear>().soundClip = TestClip("whoosh");
    EXPECT_TRUE(Recorded().TakePlayed().empty());
    for (int showing = 0; showing < 2; ++showing) {
        popup.SetActive(true);
        EXPECT_EQ(Names(Recorded().TakePlayed()), std::vector<std::string>{"whoosh"});
        popup.SetActive(false);
    }
}

}  // namespace
}  // namespace lumora
