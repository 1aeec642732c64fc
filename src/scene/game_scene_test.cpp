#include "scene/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio.h"
#include "engine/image.h"
#include "engine/memory_prefs_backend.h"
#include "engine/scene_object.h"
#include "engine/ui_system.h"
#include "scene/test_app.h"
#include "screens/game_page.h"
#include "services/music_manager.h"
#include "services/sound_manager.h"

namespace lumora {
namespace {

// Taps the reachable button named `name` where the player sees it, through the input, and
// runs that frame; false when no such button is on screen.
bool TapButton(App& app, const std::string& name) {
    for (const engine::UiButtonInfo& info : app.engine->Ui().CollectButtons()) {
        if (info.name != name || !info.reachable) continue;
        const engine::Rect& r = info.screenRect;
        const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        app.engine->GetInput().QueuePointerDown(centre);
        app.engine->GetInput().QueuePointerUp(centre);
        app.run->Frames(1);
        return true;
    }
    return false;
}

// Where the reachable button named `name` is on screen; a zero rectangle when there is none.
engine::Rect ButtonRect(App& app, const std::string& name) {
    for (const engine::UiButtonInfo& info : app.engine->Ui().CollectButtons())
        if (info.name == name && info.reachable) return info.screenRect;
    return {};
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Every button ticks and the pause panel pops as it opens, through the sound-effect player,
// which the sound setting silences; the sound button flips the setting for both players.
TEST(GameSceneSound, ButtonsClickAndThePausePanelPopsUnlessTheSoundSettingIsOff) {
    struct Step {
        const char* button;
        const char* overlayAfter;
        std::vector<std::string> heard;  // with the sound setting on, in name order
    };
    const Step timeline[] = {
        {"ButtonHomePlayClick", "none", {"click"}},
        {"ButtonPauseClick", "Pause", {"click", "popup"}},
        {"ButtonContinue", "none", {"click"}},
        {"ButtonPauseClick", "Pause", {"click", "popup"}},
        {"ButtonHomeClick", "none", {"click"}},
        {"ButtonHomePlayClick", "none", {"click"}},
    };
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound setting on" : "sound setting off");
        auto disk = std::make_shared<engine::MemoryPrefsDisk>();
        disk->values["ShowTUT"] = 1;
        if (!soundOn) disk->values["IsSoundOn"] = 0;
        App app(disk);

        // Both players sit on objects of their own that carry their source.
        for (engine::SceneObject* holder : {&SoundManager::Instance(*app.engine).Object(),
                                            &MusicManager::Instance(*app.engine).Object()}) {
            EXPECT_EQ(app.engine->FindObject(holder->Name()), holder);
            ASSERT_NE(holder->GetComponent<engine::AudioSource>(), nullptr);
            EXPECT_EQ(holder->GetComponent<engine::AudioSource>()->Mute(), !soundOn);
        }

        app.run->Seconds(1.0f);  // the home page's entrance is over
        app.TakeSounds();
        for (const Step& step : timeline) {
            SCOPED_TRACE(step.button);
            ASSERT_TRUE(TapButton(app, step.button));
            app.run->Seconds(1.0f);
            // The game page exists once it has been shown.
            EXPECT_STREQ(GamePage::Instance ? app.Overlay() : "none", step.overlayAfter);
            EXPECT_EQ(Sorted(app.TakeSounds()), soundOn ? step.heard : std::vector<std::string>{});
        }
        ASSERT_TRUE(TapButton(app, "ButtonSoundClick"));
        for (engine::SceneObject* holder : {&SoundManager::Instance(*app.engine).Object(),
                                            &MusicManager::Instance(*app.engine).Object()})
            EXPECT_EQ(holder->GetComponent<engine::AudioSource>()->Mute(), soundOn);
        EXPECT_EQ(std::get<int>(disk->values.at("IsSoundOn")), soundOn ? 0 : 1);
    }
}

// A held button shows it is held: its picture darkens from the press until the release, and
// comes back as it was, whether the release clicks or slides off.
TEST(GameSceneButtons, AHeldButtonShadesUntilItsRelease) {
    auto disk = std::make_shared<engine::MemoryPrefsDisk>();
    App app(disk);
    app.run->Seconds(1.0f);
    const engine::Rect r = ButtonRect(app, "ButtonHomePlayClick");
    ASSERT_GT(r.width, 0);
    const engine::Image& picture =
        *app.engine->FindObject("ButtonHomePlayClick")->GetComponent<engine::Image>();
    const engine::Color rest = picture.GetColor();
    const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    struct Case {
        const char* release;
        engine::Vector2 at;
    };
    for (const Case& c : {Case{"off the button", {2, 2}}, Case{"on the button", centre}}) {
        SCOPED_TRACE(c.release);
        app.engine->GetInput().QueuePointerDown(centre);
        app.run->Frames(2);
        EXPECT_LT(picture.GetColor().r, rest.r * 0.8f);
        EXPECT_EQ(picture.GetColor().a, rest.a);
        app.engine->GetInput().QueuePointerUp(c.at);
        app.run->Frames(1);
        EXPECT_EQ(picture.GetColor(), rest);
    }
}

}  // namespace
}  // namespace lumora
