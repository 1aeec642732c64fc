#include "scene/keyboard_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/game_services_manager.h"
#include "engine/button.h"
#include "engine/memory_prefs_backend.h"
#include "engine/ui_system.h"
#include "platform/scripted_downloads.h"
#include "platform/scripted_notifications.h"
#include "play/manager_controller.h"
#include "promotion/get_app_promotion.h"
#include "promotion/promotion_test_support.h"
#include "scene/game_session.h"
#include "screens/base_popup.h"
#include "screens/confirm_popup.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"

namespace lumora {
namespace {

class KeyboardControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.RunUntilHomePage());
        session.Runner().Seconds(1.0f);  // the home page's entrance is over
    }
    static GameSessionConfig Config() {
        GameSessionConfig config;
        config.seed = 9;
        config.prefs = engine::MakeMemoryPrefsBackend(std::make_shared<engine::MemoryPrefsDisk>());
        return config;
    }
    std::string Key(const std::string& name) {
        const std::string did = keys.Key(name);
        session.Runner().Frames(1);
        return did;
    }
    void StartPlaying() {
        session.StartAtLevel(1);
        session.Runner().Seconds(1.0f);
        ASSERT_TRUE(mc.IsPlaying());
    }
    const char* Overlay() { return GamePage::Instance->GameBoard->ShownContent(); }

    GameSession session{Config()};
    KeyboardControl& keys = session.Keyboard();
    ManagerController& mc = session.Controller();
};

// Tab walks every pressable button on screen in reading order and comes round again; Shift+Tab
// walks back; Enter presses the focused one as a click would.
TEST_F(KeyboardControlTest, TabReachesEveryButtonAndEnterPressesIt) {
    std::vector<std::string> pressable;
    for (const engine::UiButtonInfo& info : session.GetEngine().Ui().CollectButtons())
        if (info.reachable && info.button->IsInteractable()) pressable.push_back(info.name);
    ASSERT_GE(pressable.size(), 2u);

    std::vector<std::string> visited;
    for (std::size_t i = 0; i < pressable.size(); ++i) {
        EXPECT_EQ(Key("Tab"), "focus");
        visited.push_back(keys.Focused());
    }
    std::vector<std::string> sortedVisited = visited;
    std::sort(sortedVisited.begin(), sortedVisited.end());
    std::sort(pressable.begin(), pressable.end());
    EXPECT_EQ(sortedVisited, pressable);
    Key("Tab");
    EXPECT_EQ(keys.Focused(), visited.front());  // round again
    Key("Shift+Tab");
    EXPECT_EQ(keys.Focused(), visited.back());

    while (keys.Focused() != "ButtonHomePlayClick") Key("Tab");
    EXPECT_EQ(Key("Enter"), "click");
    session.Runner().Seconds(1.5f);
    EXPECT_EQ(PageManager::Instance->CurrentPage(), PageManager::Instance->GamePage.Get());
    EXPECT_EQ(keys.Focused(), "");  // that button went with its page
}

// The arrows move the cursor over the tiles only, never onto the empty ring; Enter selects the
// tile under it and a second Enter there lets it go again.
TEST_F(KeyboardControlTest, TheCursorStaysOnTheTilesAndEnterPressesTheOneUnderIt) {
    StartPlaying();
    EXPECT_EQ(keys.Cursor(), std::nullopt);
    EXPECT_EQ(Key("Down"), "cursor");  // the first key shows the cursor where it is
    EXPECT_EQ(keys.Cursor(), Point(1, 1));
    struct Step {
        const char* key;
        Point after;
    };
    const int last = mc.NumRow - 2;
    const Step steps[] = {
        {"Left", {1, 1}}, {"Up", {1, 1}}, {"Right", {1, 2}}, {"Down", {2, 2}}, {"Space", {2, 2}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        Key(s.key);
        EXPECT_EQ(keys.Cursor(), s.after);
    }
    ASSERT_TRUE(mc.SelectedItem1);
    EXPECT_EQ(mc.SelectedItem1->P, Point(2, 2));
    Key("Enter");
    EXPECT_FALSE(mc.SelectedItem1);
    for (int i = 0; i < mc.NumRow + 3; ++i) Key("Down");
    EXPECT_EQ(keys.Cursor()->Row, last);
}

// H and S press the hint and shuffle buttons; Escape pauses, resumes, and closes a popup first
// when one is up.
TEST_F(KeyboardControlTest, LettersPressTheHelpButtonsAndEscapePausesResumesAndCloses) {
    StartPlaying();
    const int hints = mc.NumSearch();
    const int shuffles = mc.NumRandom();
    EXPECT_EQ(Key("H"), "hint");
    EXPECT_EQ(mc.NumSearch(), hints - 1);
    EXPECT_TRUE(mc.Hint1);
    session.Runner().Seconds(1.0f);
    EXPECT_EQ(Key("S"), "shuffle");
    EXPECT_EQ(mc.NumRandom(), shuffles - 1);
    session.Runner().Seconds(2.0f);

    EXPECT_EQ(Key("Escape"), "pause");
    session.Runner().Seconds(1.0f);
    EXPECT_STREQ(Overlay(), "Pause");
    EXPECT_EQ(Key("H"), "none");  // no help while paused
    EXPECT_EQ(Key("Escape"), "resume");
    session.Runner().Seconds(1.0f);
    EXPECT_STREQ(Overlay(), "none");
    EXPECT_TRUE(mc.IsPlaying());

    ConfirmPopup::Init(session.GetEngine())
        ->ShowConfirmBox("Notice", "Hello", nullptr, nullptr, "OK", "", nullptr);
    session.Runner().Seconds(0.5f);
    ASSERT_TRUE(BasePopup::AnyShown());
    EXPECT_EQ(Key("Escape"), "close");
    session.Runner().Seconds(1.0f);
    EXPECT_FALSE(BasePopup::AnyShown());
    EXPECT_STREQ(Overlay(), "none");  // the popup closed; the level did not pause
}

// The back key closes the home page's panels through their own close buttons, and only once
// those show: the daily gift's after 2.5 s, the promotion popup's with its picture.
TEST_F(KeyboardControlTest, EscapeClosesTheHomePagePanelsOnceTheirCloseButtonShows) {
    struct Case {
        const char* name;
        std::function<engine::SceneObject&()> open;
        // Seconds after opening that Escape still leaves the panel open, and then closes it.
        float tooEarly, inTime;
    };
    engine::Engine& e = session.GetEngine();
    HomePage& home = *PageManager::Instance->HomePage;
    const Case cases[] = {
        {"daily gift",
         [&]() -> engine::SceneObject& {
             session.Scripted()->clock->Set({2024, 3, 5, 9, 0, 0});
             home.CheckDailyGift();
             return *home.panelDailyLogin;
         },
         2.0f, 0.6f},
        {"promotion popup",
         [&]() -> engine::SceneObject& {
             GetAppPromotion::Instance(e).listAppData = {
                 AppPromotionData("tq", "Tile Quest", "pkg.tq", "http://img.example/tq",
                                  "http://full.example/tq", "https://store.example/tq", 1)};
             session.Scripted()->downloads->Serve("http://full.example/tq",
                                                  promotion_test::Png(64, 64));
             home.panelPromotion->SetActive(true);
             return *home.panelPromotion;
         },
         0.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& panel = c.open();
        ASSERT_TRUE(panel.ActiveInHierarchy());
        if (c.tooEarly > 0) {
            session.Runner().Seconds(c.tooEarly);
            EXPECT_EQ(Key("Escape"), "none");
            EXPECT_TRUE(panel.ActiveInHierarchy());
        }
        session.Runner().Seconds(c.inTime);
        EXPECT_EQ(Key("Escape"), "close");
        EXPECT_FALSE(panel.ActiveInHierarchy());
        // The daily gift closed this way is given as by its close button; the popup's close
        // lets the daily gift (already taken today) have its turn, which offers nothing.
        EXPECT_EQ(ManagerController::BankedShuffles(), 1);
        session.Runner().Seconds(0.5f);
        EXPECT_FALSE(home.panelDailyLogin->ActiveInHierarchy());
    }
}

// Over a level in play the ad debug menu takes the keys as it takes the pointer: Tab walks its
// own four buttons only, and the board, help and pause keys reach nothing under it.
TEST_F(KeyboardControlTest, TheAdDebugMenuKeepsTheKeysFromThePlayUnderIt) {
    StartPlaying();
    GameServicesManager::Instance->ToggleTestMenu();
    session.Runner().Frames(2);
    const int hints = mc.NumSearch();
    for (const char* key : {"Left", "Enter", "H", "S", "Escape"})
        EXPECT_EQ(Key(key), "none") << key;
    std::vector<std::string> focused;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Key("Tab"), "focus");
        focused.push_back(keys.Focused());
    }
    const std::vector<std::string> menu = {"Show Banner", "Hide Banner", "Show Full", "Show Video",
                                           "Show Banner"};
    EXPECT_EQ(focused, menu);
    EXPECT_EQ(Key("Enter"), "click");
    EXPECT_EQ(mc.NumSearch(), hints);
    EXPECT_STREQ(Overlay(), "none");
    EXPECT_FALSE(keys.Cursor());

    GameServicesManager::Instance->ToggleTestMenu();
    session.Runner().Frames(1);
    EXPECT_EQ(Key("H"), "hint");
}

}  // namespace
}  // namespace lumora
