#include "play/manager_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "board/board_text.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/log.h"
#include "engine/memory_prefs_backend.h"
#include "engine/statics.h"
#include "scene/test_app.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/panel_gift.h"
#include "screens/panel_tut.h"
#include "settings/context.h"

namespace lumora {
namespace {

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
    EXPECT_FALSE(app.mc->IsPlaying());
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
    EXPECT_FALSE(app.mc->IsPlaying());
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

// A saved game whose clock or counters cannot be played on is refused like a broken board.
TEST_F(ManagerControllerTest, ASavedGameWithTimesOrCountsOutOfRangeStartsANewBoardOfTheSavedLevel) {
    struct Case {
        const char* what;
        std::function<void(engine::PrefsStore&)> spoil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"maxTime 0", [](engine::PrefsStore& p) { p.SetFloat("maxTime", 0); }},
        {"maxTime below 0", [](engine::PrefsStore& p) { p.SetFloat("maxTime", -5); }},
        {"maxTime missing", [](engine::PrefsStore& p) { p.DeleteKey("maxTime"); }},
        {"curTime not a number", [nan](engine::PrefsStore& p) { p.SetFloat("curTime", nan); }},
        {"curTime infinite", [inf](engine::PrefsStore& p) { p.SetFloat("curTime", inf); }},
        {"nSearch below 0", [](engine::PrefsStore& p) { p.SetInt("nSearch", -1); }},
        {"nRandom below 0", [](engine::PrefsStore& p) { p.SetInt("nRandom", -2); }},
    };
    // A playable 8 x 8 board of one tile type, so a restored board is easy to tell from a dealt
    // one.
    std::string oneType;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const bool ring = r == 0 || c == 0 || r == 7 || c == 7;
            oneType += std::string(r + c == 0 ? "" : ",") + (ring ? "-1" : "0");
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        engine::PrefsStore& prefs = app.Prefs();
        prefs.SetInt("curLevel", 5);
        prefs.SetInt("nrow", 8);
        prefs.SetInt("ncoll", 8);
        prefs.SetString("matrix", oneType);
        prefs.SetFloat("curTime", 12);
        prefs.SetFloat("maxTime", 60);
        prefs.SetInt("nSearch", 2);
        prefs.SetInt("nRandom", 2);
        c.spoil(prefs);
        engine::Log::Clear();
        app.mc->ButtonHomeContinueClick();
        app.run->Seconds(1.0f);
        EXPECT_EQ(app.mc->Level(), 5);
        EXPECT_STREQ(app.Overlay(), "none");
        EXPECT_TRUE(app.mc->IsPlaying());
        EXPECT_EQ(app.mc->NumItem, 36);
        EXPECT_GT(app.mc->MaxTime(), 0);
        EXPECT_LT(app.mc->CurTime(), 1.5f);
        EXPECT_EQ(app.mc->NumSearch(), 0);  // a fresh start keeps the in-memory counts
        std::set<int> types;
        for (int r = 1; r < 7; ++r)
            for (int col = 1; col < 7; ++col)
                if (app.mc->Items(r, col)) types.insert(app.mc->Items(r, col)->Loai);
        EXPECT_GT(types.size(), 1u);  // dealt afresh, not the saved board
        int refusals = 0;
        for (const engine::LogLine& line : engine::Log::Last(engine::Log::Count()))
            if (line.level == engine::LogLevel::Error &&
                line.text.find("Saved board ignored") != std::string::npos)
                ++refusals;
        EXPECT_EQ(refusals, 1);
    }
}

TEST_F(ManagerControllerTest, SameTypeWithoutAPathIsRejectedWithTheBadSound) {
    App app(disk);
    StartLevel(app);
    ManagerController& mc = *app.mc;
    // On a full board two equal tiles away from the edge and apart cannot be joined.
    Point a, b;
    bool found = false;
    for (int r1 = 2; r1 <= 5 && !found; ++r1)
        for (int c1 = 2; c1 <= 5 && !found; ++c1)
            for (int r2 = 2; r2 <= 5 && !found; ++r2)
                for (int c2 = 2; c2 <= 5 && !found; ++c2) {
                    a = Point(r1, c1);
                    b = Point(r2, c2);
                    found = !(a == b) && mc.Items.At(a)->Loai == mc.Items.At(b)->Loai &&
                            !mc.CheckTwoPoint(a, b, false);
                }
    ASSERT_TRUE(found) << "the seed gave no such pair";
    app.TakeSounds();
    app.TapCell(a.Row, a.Col);
    app.TapCell(b.Row, b.Col);
    EXPECT_EQ(app.TakeSounds(), (std::vector<std::string>{"click", "bad"}));
    EXPECT_FALSE(mc.SelectedItem1);
    EXPECT_EQ(mc.NumItem, 36);
}

TEST_F(ManagerControllerTest, APressOverTheUiIsIgnoredAndFreezesTheClock) {
    App app(disk);
    StartLevel(app);
    ManagerController& mc = *app.mc;
    const float before = mc.CurTime();
    // The top bar, where no button is.
    app.engine->GetInput().QueuePointerDown({540, 60});
    app.run->Frames(1);
    EXPECT_TRUE(app.engine->GetInput().PointerOverUI());
    EXPECT_FLOAT_EQ(mc.CurTime(), before);
    app.run->Frames(5);  // still held over the bar
    EXPECT_FLOAT_EQ(mc.CurTime(), before);
    app.engine->GetInput().QueuePointerUp({540, 60});
    app.run->Frames(2);
    EXPECT_GT(mc.CurTime(), before);
    EXPECT_FALSE(mc.SelectedItem1);
}

TEST_F(ManagerControllerTest, MatchesScoreAgainstTheTenSecondWindow) {
    struct Case {
        float gap;
        int points;
    };
    const Case cases[] = {{2.3f, 7}, {9.5f, 0}, {12.0f, 1}};
    App app(disk);
    StartLevel(app);
    ManagerController& mc = *app.mc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        ASSERT_TRUE(mc.CheckCanEat());
        const Point a = mc.Hint1->P;
        const Point b = mc.Hint2->P;
        mc.RemoveHint();
        mc.ScoreTime = 10;  // as if the previous match had just been made
        app.run->Seconds(c.gap - 2 / 60.0f);
        const int before = ManagerController::Score();
        app.TapCell(a.Row, a.Col);
        app.TapCell(b.Row, b.Col);
        EXPECT_EQ(ManagerController::Score() - before, c.points);
        EXPECT_FLOAT_EQ(mc.ScoreTime, 10);
        app.run->Seconds(0.6f);
    }
}

TEST_F(ManagerControllerTest, AWatchedVideoRevivesWithExtraTime) {
    App app(disk);
    auto videos = std::make_shared<ScriptedVideos>();
    AdController::Instance(*app.engine).AddVideoSource(videos);
    StartLevel(app, 4);
    ManagerController& mc = *app.mc;
    app.run->Seconds(61.0f);
    ASSERT_STREQ(app.Overlay(), "Continue");

    videos->next = ShowResult::Skipped;
    mc.ButtonReviveAd();
    EXPECT_FALSE(mc.IsPlaying());  // a skipped video grants nothing

    videos->next = ShowResult::Finished;
    mc.ButtonReviveAd();
    EXPECT_NEAR(mc.CurTime(), 60 - 15, 0.1f);
    app.run->Seconds(1.0f);
    EXPECT_STREQ(app.Overlay(), "none");
    EXPECT_TRUE(mc.IsPlaying());  // once the offer has slid away
    EXPECT_FALSE(mc.IsPlay);      // a revived level is not saved again by a pause
    app.run->Seconds(15.0f);
    EXPECT_STREQ(app.Overlay(), "Gameover");  // the second time-up is the loss
}

TEST_F(ManagerControllerTest, HintIsSpentOnceUntilTheBoardIsPressedAndVideosRefillIt) {
    App app(disk);
    auto videos = std::make_shared<ScriptedVideos>();
    AdController::Instance(*app.engine).AddVideoSource(videos);
    StartLevel(app);
    ManagerController& mc = *app.mc;
    mc.ButtonSearchClick();
    mc.ButtonSearchClick();
    EXPECT_EQ(mc.NumSearch(), 1);
    ASSERT_TRUE(mc.Hint1);
    EXPECT_TRUE(mc.IsSuggestion);

    app.TapCell(0, 0);  // empty space: the marks stay, another hint is allowed
    EXPECT_FALSE(mc.IsSuggestion);
    EXPECT_TRUE(mc.Hint1);
    mc.ButtonSearchClick();
    EXPECT_EQ(mc.NumSearch(), 0);
    EXPECT_EQ(videos->shown, 0);

    app.TapCell(0, 0);
    mc.ButtonSearchClick();  // none left: a video, then the hint it pays for
    EXPECT_EQ(videos->shown, 1);
    EXPECT_EQ(mc.NumSearch(), 0);
    EXPECT_TRUE(mc.IsSuggestion);
}

TEST_F(ManagerControllerTest, AShuffleKeepsEveryTileInItsCellAndEveryTypeCount) {
    App app(disk);
    StartLevel(app, 18);
    ManagerController& mc = *app.mc;
    auto counts = [&] {
        std::map<int, int> n;
        for (int r = 0; r < mc.NumRow; ++r)
            for (int c = 0; c < mc.NumColl; ++c)
                if (mc.Items(r, c)) ++n[mc.Items(r, c)->Loai];
        return n;
    };
    const auto before = counts();
    mc.ButtonSwapClick();
    EXPECT_TRUE(mc.IsSwaping());
    app.run->Seconds(0.5f);
    EXPECT_EQ(counts(), before);
    for (int r = 0; r < mc.NumRow; ++r)
        for (int c = 0; c < mc.NumColl; ++c) {
            const auto& tile = mc.Items(r, c);
            if (!tile) continue;
            EXPECT_EQ(tile->P, Point(r, c));
            EXPECT_FALSE(tile->IsMoving);
            const engine::Vector3 at = tile->GetTransform().Position();
            EXPECT_NEAR(at.x, mc.CellPosition(r, c).x, 1e-4);
            EXPECT_NEAR(at.y, mc.CellPosition(r, c).y, 1e-4);
        }
    EXPECT_EQ(mc.NumRandom(), 1);
}

TEST_F(ManagerControllerTest, AShuffleDuringSlidesStillLeavesEveryTileOnItsCell) {
    App app(disk);
    StartLevel(app, 6);  // level 7: rows slide left after every match
    ManagerController& mc = *app.mc;
    ASSERT_EQ(mc.MoveType, 1);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(mc.CheckCanEat());
        const Point a = mc.Hint1->P;
        const Point b = mc.Hint2->P;
        mc.RemoveHint();
        app.TapCell(a.Row, a.Col);
        app.TapCell(b.Row, b.Col);
        app.run->Frames(3);
        mc.ButtonSwapClick();  // while the row is still sliding
        app.run->Seconds(1.0f);
        for (int r = 0; r < mc.NumRow; ++r)
            for (int c = 0; c < mc.NumColl; ++c) {
                const auto& tile = mc.Items(r, c);
                if (!tile) continue;
                const engine::Vector3 at = tile->GetTransform().Position();
                EXPECT_NEAR(at.x, mc.CellPosition(r, c).x, 1e-4) << r << "," << c;
                EXPECT_NEAR(at.y, mc.CellPosition(r, c).y, 1e-4) << r << "," << c;
                EXPECT_FALSE(tile->IsMoving);
            }
        mc.SetNumRandom(2);
    }
}

// An overlay opened while the previous one is still sliding away stays open, and the clock and
// the board wait for it; what the earlier button asked for (the next board) still happens.
TEST_F(ManagerControllerTest, AnOpeningWhileTheOverlayHidesStaysOpenAndPlayWaitsForIt) {
    struct Case {
        const char* name;
        void (ManagerController::*first)();  // opens the overlay the hide starts from
        void (ManagerController::*hide)();
        void (ManagerController::*open)();
        const char* shown;
        int level;
        void (ManagerController::*resume)();
    };
    const Case cases[] = {
        {"pause while resuming", &ManagerController::ButtonPauseClick,
         &ManagerController::ButtonContinue, &ManagerController::ButtonPauseClick, "Pause", 0,
         &ManagerController::ButtonContinue},
        {"tutorial while resuming", &ManagerController::ButtonPauseClick,
         &ManagerController::ButtonContinue, &ManagerController::ButtonTutClick, "Tut", 0, nullptr},
        {"pause while going to the next level", nullptr, &ManagerController::ButtonNextClick,
         &ManagerController::ButtonPauseClick, "Pause", 1, &ManagerController::ButtonContinue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app(disk);
        StartLevel(app);
        ManagerController& mc = *app.mc;
        GameBoard& board = *GamePage::Instance->GameBoard;
        if (c.first != nullptr)
            (mc.*c.first)();
        else
            board.SetComplete();
        app.run->Seconds(1.0f);
        (mc.*c.hide)();
        app.run->Seconds(0.1f);
        (mc.*c.open)();
        app.run->Seconds(1.0f);
        EXPECT_STREQ(app.Overlay(), c.shown);
        EXPECT_EQ(mc.Level(), c.level);
        EXPECT_EQ(mc.NumItem, 36);
        const bool paused = std::string(c.shown) == "Pause";
        EXPECT_EQ(mc.Contain->ActiveSelf(), !paused);  // no tile shows while paused
        const float frozen = mc.CurTime();
        app.run->Seconds(1.0f);
        EXPECT_FLOAT_EQ(mc.CurTime(), frozen);

        if (c.resume != nullptr)
            (mc.*c.resume)();
        else
            board.Tut->GetComponent<PanelTut>()->buttonClose->Click();
        app.run->Seconds(1.0f);
        EXPECT_STREQ(app.Overlay(), "none");
        EXPECT_TRUE(mc.Contain->ActiveSelf());
        app.run->Seconds(0.5f);
        EXPECT_GT(mc.CurTime(), frozen);
    }
}

// On a first play that is also due the level gift, the gift comes first and is granted, then
// the tutorial; the clock waits for both.
TEST_F(ManagerControllerTest, AGiftDueOnTheFirstPlayIsGrantedBeforeTheTutorialOpens) {
    App app(disk);
    AdController::Instance(*app.engine).AddVideoSource(std::make_shared<ScriptedVideos>());
    app.Prefs().SetInt("LEVEL_SHOW_GIFT", 1);
    ManagerController& mc = *app.mc;
    mc.ButtonHomePlayClick();
    app.run->Seconds(1.0f);
    ASSERT_STREQ(app.Overlay(), "Gift");
    const float frozen = mc.CurTime();
    app.run->Seconds(2.0f);
    EXPECT_FLOAT_EQ(mc.CurTime(), frozen);
    const int hints = mc.NumSearch();
    GamePage::Instance->GameBoard->Gift->GetComponent<PanelGift>()->buttonClose->Click();
    app.run->Seconds(1.0f);
    EXPECT_EQ(mc.NumSearch(), hints + 1);
    ASSERT_STREQ(app.Overlay(), "Tut");
    EXPECT_EQ(app.Prefs().GetInt("ShowTUT"), 1);
    app.run->Seconds(1.0f);
    EXPECT_FLOAT_EQ(mc.CurTime(), frozen);

    GamePage::Instance->GameBoard->Tut->GetComponent<PanelTut>()->buttonClose->Click();
    app.run->Seconds(1.0f);
    EXPECT_STREQ(app.Overlay(), "none");
    app.run->Seconds(0.5f);
    EXPECT_GT(mc.CurTime(), frozen);
}

// The handlers can be called with no tap (keys, the driver): a second hide while the overlay
// slides away does nothing, so Next called twice still advances one level.
TEST_F(ManagerControllerTest, NextCalledTwiceWhileTheOverlaySlidesAwayAdvancesOneLevel) {
    App app(disk);
    StartLevel(app);
    GamePage::Instance->GameBoard->SetComplete();
    app.run->Seconds(1.0f);
    app.mc->ButtonNextClick();
    app.run->Seconds(0.1f);
    app.mc->ButtonNextClick();
    app.run->Seconds(1.5f);
    EXPECT_EQ(app.mc->Level(), 1);
    EXPECT_EQ(app.mc->NumItem, 36);
    EXPECT_TRUE(app.mc->IsPlaying());
}

}  // namespace
}  // namespace lumora
