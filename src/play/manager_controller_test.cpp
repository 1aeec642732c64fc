#include "play/manager_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/log.h"
#include "engine/memory_prefs_backend.h"
#include "engine/statics.h"
#include "scene/game_scene.h"
#include "scene/placeholder_assets.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "settings/context.h"

namespace lumora {
namespace {

// One run of the app on a store that outlives it, so a test can close and start it again.
class App {
  public:
    explicit App(std::shared_ptr<engine::MemoryPrefsDisk> disk, std::uint64_t seed = 7) {
        engine::Statics::ResetAll();
        engine::EngineConfig config;
        config.seed = seed;
        config.prefs = engine::MakeMemoryPrefsBackend(std::move(disk));
        engine = std::make_unique<engine::Engine>(std::move(config));
        RegisterPlaceholderAssets(engine->GetResources());
        mc = &BuildGameScene(*engine);
        run = std::make_unique<engine::FrameRunner>(*engine);
        run->Frames(2);
    }
    ~App() {
        run.reset();
        engine.reset();
        engine::Statics::ResetAll();
    }

    engine::PrefsStore& Prefs() { return engine->Prefs(); }
    const char* Overlay() const { return GamePage::Instance->GameBoard->ShownContent(); }

    void TapCell(int row, int col) {
        const engine::Vector2 screen =
            engine->MainCamera()->WorldToScreenPoint(mc->CellPosition(row, col));
        engine->GetInput().QueuePointerDown(screen);
        engine->GetInput().QueuePointerUp(screen);
        run->Frames(1);
    }

    std::vector<std::string> TakeSounds() {
        std::vector<std::string> names;
        for (const auto& s : engine->Audio().Recording()->TakePlayed()) names.push_back(s.clip);
        return names;
    }

    // Plays the level to its end by tapping the first joinable pair, again and again.
    int PlayToWin(int maxMatches = 200) {
        int matches = 0;
        while (mc->NumItem > 0 && matches < maxMatches) {
            run->Seconds(0.6f);  // lets slides, shuffles and the tiles' touch delay settle
            if (!mc->CheckCanEat()) continue;
            const Point a = mc->Hint1->P;
            const Point b = mc->Hint2->P;
            mc->RemoveHint();
            TapCell(a.Row, a.Col);
            TapCell(b.Row, b.Col);
            ++matches;
        }
        run->Seconds(1.0f);
        return matches;
    }

    std::unique_ptr<engine::Engine> engine;
    ManagerController* mc = nullptr;
    std::unique_ptr<engine::FrameRunner> run;
};

class ManagerControllerTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
};

TEST_F(ManagerControllerTest, PlayStartsAFullFirstBoardAndOpensTheTutorialOnce) {
    App app(disk);
    EXPECT_TRUE(Context::isInit);
    app.mc->ButtonHomePlayClick();
    app.run->Frames(1);
    EXPECT_EQ(app.mc->NumRow, 8);
    EXPECT_EQ(app.mc->NumItem, 36);
    EXPECT_FLOAT_EQ(app.mc->MaxTime(), 60);
    EXPECT_EQ(app.mc->NumSearch(), 2);
    EXPECT_STREQ(app.Overlay(), "Tut");
    EXPECT_FALSE(app.mc->IsPlaying);
    EXPECT_EQ(app.Prefs().GetInt("ShowTUT"), 1);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const bool ring = r == 0 || c == 0 || r == 7 || c == 7;
            EXPECT_EQ(static_cast<bool>(app.mc->Items(r, c)), !ring) << r << "," << c;
            if (!ring) {
                EXPECT_EQ(app.mc->Items(r, c)->P, Point(r, c));
            }
        }
    }
}

TEST_F(ManagerControllerTest, InputFlowSelectsDeselectsAndRejects) {
    App app(disk);
    app.Prefs().SetInt("ShowTUT", 1);
    app.mc->ButtonHomePlayClick();
    app.run->Seconds(0.5f);
    ManagerController& mc = *app.mc;
    // Find a tile of another type than (1,1), and one of the same type that cannot be joined.
    const int first = mc.Items(1, 1)->Loai;
    Point other(1, 2);
    for (int c = 2; c <= 6; ++c)
        if (mc.Items(1, c)->Loai != first) {
            other = Point(1, c);
            break;
        }
    app.TakeSounds();

    app.TapCell(1, 1);
    EXPECT_EQ(mc.SelectedItem1, mc.Items(1, 1));
    app.TapCell(1, 1);
    EXPECT_FALSE(mc.SelectedItem1);
    EXPECT_EQ(app.TakeSounds(), (std::vector<std::string>{"click", "click"}));

    app.TapCell(1, 1);
    app.TapCell(other.Row, other.Col);
    EXPECT_EQ(mc.SelectedItem1, mc.Items(other.Row, other.Col));

    // A press on empty board space changes no selection.
    app.TapCell(0, 0);
    EXPECT_EQ(mc.SelectedItem1, mc.Items(other.Row, other.Col));
    EXPECT_FALSE(mc.IsSuggestion);
}

TEST_F(ManagerControllerTest, WinningALevelSavesItAndClearsTheBoard) {
    App app(disk);
    app.Prefs().SetInt("ShowTUT", 1);
    app.mc->ButtonHomePlayClick();
    const int matches = app.PlayToWin();
    EXPECT_EQ(matches, 18);
    EXPECT_EQ(app.mc->NumItem, 0);
    EXPECT_STREQ(app.Overlay(), "Complete");
    EXPECT_FALSE(app.mc->IsPlay);
    EXPECT_EQ(app.Prefs().GetInt("curLevel", -1), 0);
    EXPECT_EQ(app.Prefs().GetString("matrix", "x"), "");
    EXPECT_GT(ManagerController::Score(), 0);

    app.mc->ButtonNextClick();
    app.run->Seconds(1.0f);
    EXPECT_EQ(app.mc->Level(), 1);
    EXPECT_EQ(app.mc->NumItem, 36);
}

TEST_F(ManagerControllerTest, TimeRunsOutIntoTheReviveOfferThenTheLoss) {
    App app(disk);
    app.Prefs().SetInt("ShowTUT", 1);
    app.mc->SetLevel(4);
    app.mc->ButtonHomePlayClick();
    app.mc->SetLevel(4);
    app.mc->CreateNewGame(true);
    app.run->Seconds(61.0f);
    EXPECT_STREQ(app.Overlay(), "Continue");
    EXPECT_FALSE(app.mc->IsPlaying);
    EXPECT_EQ(app.mc->numberRevive, 1);

    app.mc->ButtonNoRevive();
    app.run->Seconds(1.0f);
    EXPECT_STREQ(app.Overlay(), "Gameover");
    EXPECT_EQ(app.mc->Level(), 0);
    EXPECT_EQ(app.Prefs().GetInt("curLevel", -1), 0);
    EXPECT_EQ(app.Prefs().GetString("matrix", "x"), "");
    EXPECT_EQ(ManagerController::Score(), 0);
}

TEST_F(ManagerControllerTest, PausingTwiceSavesOnceAndARestartContinuesTheLevel) {
    std::string saved;
    {
        App app(disk);
        app.Prefs().SetInt("ShowTUT", 1);
        app.mc->ButtonHomePlayClick();
        app.run->Seconds(1.0f);
        app.engine->NotifyPause(true);
        saved = app.Prefs().GetString("matrix");
        EXPECT_EQ(std::count(saved.begin(), saved.end(), ',') + 1, 64);
        EXPECT_FALSE(app.mc->IsPlay);
        // The second notice finds the level already saved: only the scores are written.
        app.Prefs().SetString("matrix", "marker");
        app.engine->NotifyPause(true);
        EXPECT_EQ(app.Prefs().GetString("matrix"), "marker");
        app.Prefs().SetString("matrix", saved);
        app.Prefs().Flush();
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "On Application Paused: True"));
    }
    App again(disk);
    again.mc->ButtonHomeContinueClick();
    again.run->Seconds(1.0f);
    EXPECT_EQ(again.mc->NumItem, 36);
    EXPECT_TRUE(again.mc->IsPlay);
    EXPECT_EQ(
        EncodeBoard(again.mc->Items, [](const engine::Handle<Item>& cell) { return cell->Loai; }),
        saved);
}

TEST_F(ManagerControllerTest, ABrokenSavedBoardStartsANewBoardOfTheSavedLevel) {
    App app(disk);
    app.Prefs().SetInt("curLevel", 5);
    app.Prefs().SetInt("nrow", 8);
    app.Prefs().SetInt("ncoll", 8);
    app.Prefs().SetString("matrix", "-1,-1,3");
    app.mc->ButtonHomeContinueClick();
    app.run->Frames(1);
    EXPECT_EQ(app.mc->Level(), 5);
    EXPECT_EQ(app.mc->NumItem, 36);
    EXPECT_EQ(app.mc->NumSearch(), 0);  // a fresh start keeps the in-memory counts
    EXPECT_TRUE(engine::Log::Contains("Saved board ignored"));
}

}  // namespace
}  // namespace lumora
