#include "play/manager_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ads/ad_controller.h"
#include "board/board_text.h"
#include "board/deadlock.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/faulty_prefs_backend.h"
#include "engine/frame_runner.h"
#include "engine/log.h"
#include "engine/memory_prefs_backend.h"
#include "engine/statics.h"
#include "engine/text.h"
#include "play/level_index.h"
#include "scene/test_app.h"
#include "screens/confirm_popup.h"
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

// Stores a level in play as a save writes it. `inner` draws the cells inside the ring, one text
// a row: a digit is a tile of that type, "." an empty cell.
void StoreGame(engine::PrefsStore& prefs, int level, const std::vector<std::string>& inner,
               float curTime, float maxTime = 60, int numSearch = 2, int numRandom = 2) {
    const int rows = static_cast<int>(inner.size()) + 2;
    const int cols = static_cast<int>(inner[0].size()) + 2;
    std::string matrix;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const bool ring = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
            const char cell = ring ? '.' : inner[static_cast<std::size_t>(r - 1)][c - 1];
            matrix += std::string(r + c == 0 ? "" : ",") +
                      (cell == '.' ? std::string("-1") : std::string(1, cell));
        }
    prefs.SetInt("curLevel", level);
    prefs.SetInt("nrow", rows);
    prefs.SetInt("ncoll", cols);
    prefs.SetString("matrix", matrix);
    prefs.SetFloat("curTime", curTime);
    prefs.SetFloat("maxTime", maxTime);
    prefs.SetInt("nSearch", numSearch);
    prefs.SetInt("nRandom", numRandom);
}

// Continues the saved level from the home page, with the tiles past their first untouchable
// moment.
void ContinueSaved(App& app) {
    app.mc->ButtonHomeContinueClick();
    app.run->Seconds(0.5f);
}

// Taps the first joinable pair of the board, as a player who spots it would.
void MatchAPair(App& app) {
    ManagerController& mc = *app.mc;
    ASSERT_TRUE(mc.CheckCanEat());
    const Point a = mc.Hint1->P;
    const Point b = mc.Hint2->P;
    mc.RemoveHint();
    app.TapCell(a.Row, a.Col);
    app.TapCell(b.Row, b.Col);
}

std::string BoardText(const ManagerController& mc) {
    return EncodeBoard(mc.Items, [](const engine::Handle<Item>& cell) { return cell->Loai; });
}

std::string DiskText(const engine::MemoryPrefsDisk& disk, const std::string& key) {
    const auto it = disk.values.find(key);
    if (it == disk.values.end()) return "(missing)";
    const std::string* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : "(not text)";
}

// The "Level_End" events reported since the last call, as (level, result, time).
struct LevelEnd {
    double level;
    std::string result;
    double time;
    bool operator==(const LevelEnd&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const LevelEnd& e) {
        return out << "level " << e.level << " " << e.result << " in " << e.time << " s";
    }
};
std::vector<LevelEnd> TakeLevelEnds(App& app) {
    std::vector<LevelEnd> ends;
    for (const platform::AnalyticsEvent& e : app.session.Scripted()->analytics->TakeEvents()) {
        if (e.name != kLevelEndEvent) continue;
        LevelEnd end{-1, "", -1};
        for (const platform::AnalyticsParam& p : e.params) {
            if (p.name == "level") end.level = std::get<double>(p.value);
            if (p.name == "result") end.result = std::get<std::string>(p.value);
            if (p.name == "time") end.time = std::get<double>(p.value);
        }
        ends.push_back(end);
    }
    return ends;
}

// The ways the player leaves a level that save it.
struct Leaving {
    const char* what;
    std::function<void(App&)> leave;
};
const Leaving kLeavings[] = {
    {"pause", [](App& app) { app.engine->NotifyPause(true); }},
    {"focus loss", [](App& app) { app.engine->NotifyFocus(false); }},
    {"home", [](App& app) { app.mc->ButtonHomeClick(); }},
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
    // The won level, with no board: Continue deals it anew, Next goes on to the one after it.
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
        EXPECT_TRUE(app.mc->IsPlay);  // still in play: a later change is saved by a later notice
        // The second notice finds the level already saved: only the scores are written.
        app.Prefs().SetString("matrix", "marker");
        app.engine->NotifyPause(true);
        EXPECT_EQ(app.Prefs().GetString("matrix"), "marker");
        app.Prefs().SetString("matrix", saved);
        app.Prefs().Flush();
        // The app's notices are logged as what they are, not as errors.
        app.engine->NotifyFocus(false);
        app.engine->NotifyFocus(true);
        using engine::LogLevel;
        EXPECT_TRUE(engine::Log::Contains(LogLevel::Info, "On Application Paused: True"));
        EXPECT_TRUE(engine::Log::Contains(LogLevel::Info, "On Application Focus: False"));
        EXPECT_FALSE(engine::Log::Contains(LogLevel::Error, "On Application"));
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
        {"nSearch at the largest int",
         [](engine::PrefsStore& p) { p.SetInt("nSearch", std::numeric_limits<int>::max()); }},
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

// The scores the store holds at start can be anything; a match adds to them without ever going
// past the largest score or coming out below 0, and the best score stays the best.
TEST_F(ManagerControllerTest, StoredScoresAtTheirExtremesStayInRangeThroughAMatch) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    struct Case {
        int score;
        int highScore;
        bool reachesTheTop;  // the match's points do not fit below INT_MAX
    };
    const Case cases[] = {{kIntMax, kIntMax, true},
                          {kIntMax - 3, 0, true},
                          {kIntMin, kIntMin, false},
                          {-5, -9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " / " + std::to_string(c.highScore));
        auto stored = std::make_shared<engine::MemoryPrefsDisk>();
        stored->values["Score"] = c.score;
        stored->values["HighScore"] = c.highScore;
        stored->values["ShowTUT"] = 1;
        App app(stored);
        engine::PrefsStore& prefs = app.Prefs();
        StoreGame(prefs, 3, {"0011", "2233"}, 5);
        ContinueSaved(app);
        const int before = ManagerController::Score();
        EXPECT_GE(before, 0);
        MatchAPair(app);
        app.run->Seconds(0.6f);
        const int after = ManagerController::Score();
        EXPECT_GE(after, before);
        EXPECT_GE(app.mc->HighScore, after);
        if (c.reachesTheTop) {
            EXPECT_EQ(after, kIntMax);
        }
        app.engine->NotifyPause(true);
        EXPECT_EQ(prefs.GetInt("Score"), after);
        EXPECT_EQ(prefs.GetInt("HighScore"), app.mc->HighScore);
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
    // Beside the sound, both pictures shake, and neither tile leaves its cell.
    const engine::Vector3 cellA = mc.Items.At(a)->GetTransform().Position();
    float swingA = 0;
    float swingB = 0;
    for (int frame = 0; frame < 12; ++frame) {
        app.run->Frames(1);
        swingA =
            std::max(swingA, std::abs(mc.Items.At(a)->Charater->GetTransform().LocalPosition().x));
        swingB =
            std::max(swingB, std::abs(mc.Items.At(b)->Charater->GetTransform().LocalPosition().x));
    }
    EXPECT_GT(swingA, 0.02f);
    EXPECT_GT(swingB, 0.02f);
    EXPECT_EQ(mc.Items.At(a)->GetTransform().Position(), cellA);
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
    ScriptedVideos videos(app);
    StartLevel(app, 4);
    ManagerController& mc = *app.mc;
    app.run->Seconds(61.0f);
    ASSERT_STREQ(app.Overlay(), "Continue");

    videos.SetNext(ShowResult::Skipped);
    mc.ButtonReviveAd();
    app.run->Frames(3);
    EXPECT_FALSE(mc.IsPlaying());  // a skipped video grants nothing
    EXPECT_STREQ(app.Overlay(), "Continue");
    auto* notice = dynamic_cast<ConfirmPopup*>(BasePopup::CurrentPopup());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->textTitle->GetText(), "NOtice");
    notice->buttonYes->Click();
    app.run->Seconds(0.5f);

    videos.SetNext(ShowResult::Finished);
    mc.ButtonReviveAd();
    app.run->Frames(3);
    EXPECT_NEAR(mc.CurTime(), 60 - 15, 0.1f);
    app.run->Seconds(1.0f);
    EXPECT_STREQ(app.Overlay(), "none");
    EXPECT_TRUE(mc.IsPlaying());  // once the offer has slid away
    EXPECT_TRUE(mc.IsPlay);       // a revived level is still in play: a pause saves it
    app.run->Seconds(15.0f);
    EXPECT_STREQ(app.Overlay(), "Gameover");  // the second time-up is the loss
}

// A level's end reports the time played: the seconds a revive lent are played too, and so are
// those of the runs before the save it continued from.
TEST_F(ManagerControllerTest, TheLevelEndReportsTheTimePlayedThroughARevive) {
    struct Case {
        const char* what;
        std::optional<float> playedBefore;  // none: a store written before this was kept
        double reported;
    };
    const Case cases[] = {{"an older store", std::nullopt, 7}, {"20 s played before", 20, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        StoreGame(app.Prefs(), 3, {"00"}, 0, 5);
        if (c.playedBefore) app.Prefs().SetFloat("playTime", *c.playedBefore);
        ContinueSaved(app);
        app.run->Until([&] { return std::string(app.Overlay()) == "Continue"; }, 600);
        app.mc->OnRevive();
        app.run->Until([&] { return app.mc->IsPlaying(); }, 600);
        app.run->Seconds(1.5f);
        TakeLevelEnds(app);
        app.TapCell(1, 1);
        app.TapCell(1, 2);
        app.run->Seconds(1.0f);
        // About 5 s to the limit and 1.5 s after the revive, rounded up.
        EXPECT_EQ(TakeLevelEnds(app), (std::vector<LevelEnd>{{3, "win", c.reported}}));
    }
}

TEST_F(ManagerControllerTest, HintIsSpentOnceUntilTheBoardIsPressedAndVideosRefillIt) {
    App app(disk);
    ScriptedVideos videos(app);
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
    EXPECT_EQ(videos.Shown(), 0);

    app.TapCell(0, 0);
    mc.ButtonSearchClick();  // none left: a video, then the hint it pays for
    app.run->Frames(3);
    EXPECT_EQ(videos.Shown(), 1);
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

// The last pair goes a moment before the limit, so the limit passes while the win test waits:
// the level is still won, with neither the revive offer nor the loss.
TEST_F(ManagerControllerTest, AClearedBoardIsWonWhenTheLimitPassesBeforeTheWinTest) {
    for (const int revives : {0, 1}) {
        SCOPED_TRACE(revives);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        app.Prefs().SetInt("REVIVE", revives);
        StoreGame(app.Prefs(), 3, {"00"}, 40);
        ContinueSaved(app);
        ManagerController& mc = *app.mc;
        app.run->Seconds(mc.MaxTime() - mc.CurTime() - 0.25f);
        app.TakeSounds();
        app.TapCell(1, 1);
        app.TapCell(1, 2);
        ASSERT_EQ(mc.NumItem, 0);
        app.run->Seconds(1.5f);
        EXPECT_STREQ(app.Overlay(), "Complete");
        EXPECT_EQ(mc.numberRevive, 0);
        EXPECT_EQ(mc.Level(), 3);
        EXPECT_GT(ManagerController::Score(), 0);
        EXPECT_EQ(app.Prefs().GetInt("curLevel", -1), 3);
        EXPECT_EQ(app.Prefs().GetString("matrix", "x"), "");
        const std::vector<std::string> sounds = app.TakeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "gameover"), 0);
        mc.ButtonNextClick();
        app.run->Seconds(1.0f);
        EXPECT_EQ(mc.Level(), 4);
    }
}

// Leaving between the last match and the win test keeps the win: it is reported once, and the
// store holds the won level without a board, as after any win, so continuing deals it anew. The
// panel follows unless the player went home.
TEST_F(ManagerControllerTest, LeavingBeforeTheWinTestKeepsTheWin) {
    struct Way {
        const char* what;
        std::function<void(App&)> leave;
        const char* overlay;  // a second later
    };
    const Way ways[] = {
        {"app pause", [](App& app) { app.engine->NotifyPause(true); }, "Complete"},
        {"focus loss", [](App& app) { app.engine->NotifyFocus(false); }, "Complete"},
        {"home", [](App& app) { app.mc->ButtonHomeClick(); }, "none"},
        {"pause, then home",
         [](App& app) {
             app.mc->ButtonPauseClick();
             app.run->Frames(6);
             app.mc->ButtonHomeClick();
         },
         "none"},
    };
    for (const Way& c : ways) {
        SCOPED_TRACE(c.what);
        auto store = std::make_shared<engine::MemoryPrefsDisk>();
        {
            App app(store);
            StoreGame(app.Prefs(), 3, {"00"}, 10);
            ContinueSaved(app);
            TakeLevelEnds(app);
            app.TapCell(1, 1);
            app.TapCell(1, 2);
            app.run->Frames(6);
            c.leave(app);
            app.run->Seconds(1.0f);
            const std::vector<LevelEnd> ends = TakeLevelEnds(app);
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].level, 3);
            EXPECT_EQ(ends[0].result, "win");
            EXPECT_EQ(app.Prefs().GetInt("curLevel", -1), 3);
            EXPECT_EQ(DiskText(*store, "matrix"), "");
            EXPECT_STREQ(app.Overlay(), c.overlay);
        }
        App again(store);
        ContinueSaved(again);
        EXPECT_EQ(again.mc->Level(), 3);
        EXPECT_EQ(again.mc->NumItem, 36);
        EXPECT_TRUE(again.mc->IsPlaying());
        EXPECT_TRUE(TakeLevelEnds(again).empty());
    }
    // A store that holds an empty board (a save of a game before the win was counted at once)
    // continues with a new board of its level.
    App app(disk);
    StoreGame(app.Prefs(), 3, {"...."}, 10);
    ContinueSaved(app);
    EXPECT_EQ(app.mc->Level(), 3);
    EXPECT_EQ(app.mc->NumItem, 36);
}

// After a first save, each later pause, focus loss or Home saves the board as it stands, so a
// pair matched since is not brought back while its points stay in the score.
TEST_F(ManagerControllerTest, EveryLaterLeavingSavesTheBoardAsItStands) {
    for (const Leaving& c : kLeavings) {
        SCOPED_TRACE(c.what);
        auto store = std::make_shared<engine::MemoryPrefsDisk>();
        std::string board;
        int score = 0;
        {
            App app(store);
            StartLevel(app);
            app.engine->NotifyPause(true);
            MatchAPair(app);
            app.run->Seconds(0.6f);
            board = BoardText(*app.mc);
            score = ManagerController::Score();
            ASSERT_GT(score, 0);
            c.leave(app);
            EXPECT_EQ(app.Prefs().GetString("matrix"), board);
            EXPECT_EQ(app.Prefs().GetInt("Score"), score);
        }
        App again(store);
        ContinueSaved(again);
        EXPECT_EQ(again.mc->NumItem, 34);
        EXPECT_EQ(BoardText(*again.mc), board);
        EXPECT_EQ(ManagerController::Score(), score);
    }
}

// The picture each tile of the board shows, cell by cell ("" for an empty cell).
std::vector<std::string> TilePictures(const ManagerController& mc) {
    std::vector<std::string> pictures;
    for (int r = 0; r < mc.Items.Rows(); ++r)
        for (int c = 0; c < mc.Items.Cols(); ++c) {
            std::string picture;
            if (const auto& tile = mc.Items(r, c); tile && tile->Charater) {
                const auto& shown = tile->Charater->CharSprites.LiecMat;
                if (!shown.empty() && shown[0]) picture = shown[0]->source;
            }
            pictures.push_back(picture);
        }
    return pictures;
}

// A level continued on a later run shows the pictures it was dealt with, and a new board there
// is dealt from the same set as on the first run: the set changes only when the operator's
// configuration names one.
TEST_F(ManagerControllerTest, ALevelContinuesWithThePicturesItWasDealtWith) {
    std::vector<std::string> dealt;
    {
        App app(disk);
        StartLevel(app);
        dealt = TilePictures(*app.mc);
        ASSERT_NE(std::count(dealt.begin(), dealt.end(), ""), static_cast<long>(dealt.size()));
        app.engine->NotifyPause(true);
    }
    App app(disk);
    ContinueSaved(app);
    EXPECT_EQ(TilePictures(*app.mc), dealt);
    app.mc->ButtonReplayClick();
    app.run->Seconds(1.0f);
    const auto folder = [](const std::string& source) {
        return source.substr(0, source.rfind('/'));
    };
    const std::string firstRun = folder(dealt[9]);
    for (const std::string& picture : TilePictures(*app.mc)) {
        if (!picture.empty()) {
            EXPECT_EQ(folder(picture), firstRun);
        }
    }
}

// A board restored on a fresh start gets the camera a new board of its size gets, so every
// tile of a large board can be pressed.
TEST_F(ManagerControllerTest, ARestoredBoardIsFittedLikeANewBoardOfItsSize) {
    float fitted = 0;
    {
        App app(disk);
        StartLevel(app, 18);
        ASSERT_EQ(app.mc->NumRow, 16);
        ASSERT_EQ(app.mc->NumColl, 12);
        fitted = app.engine->MainCamera()->OrthographicSize();
        app.engine->NotifyPause(true);
    }
    App again(disk);
    ASSERT_NE(again.engine->MainCamera()->OrthographicSize(), fitted);
    ContinueSaved(again);
    ManagerController& mc = *again.mc;
    ASSERT_EQ(mc.NumItem, 140);
    EXPECT_FLOAT_EQ(again.engine->MainCamera()->OrthographicSize(), fitted);
    int pressable = 0;
    for (int r = 0; r < mc.NumRow; ++r)
        for (int c = 0; c < mc.NumColl; ++c) {
            if (!mc.Items(r, c)) continue;
            again.TapCell(r, c);
            if (mc.SelectedItem1 == mc.Items(r, c)) ++pressable;
            if (mc.SelectedItem1) again.TapCell(r, c);
        }
    EXPECT_EQ(pressable, 140);
}

// A saved board on which no pair can be joined is shuffled after the restore, as after a match,
// without spending a shuffle.
TEST_F(ManagerControllerTest, ARestoredBoardWithoutAJoinablePairIsShuffled) {
    const std::vector<std::string> dead = {"01", "10"};
    Grid<std::optional<int>> rules(4, 4);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) rules(r + 1, c + 1) = dead[r][c] - '0';
    std::vector<Point> points;
    ASSERT_FALSE(lumora::CheckCanEat(
                     rules, [](const std::optional<int>& t) { return *t; }, points)
                     .has_value())
        << "the stored board must be dead";

    App app(disk);
    StoreGame(app.Prefs(), 3, dead, 5, 60, 2, 0);
    ContinueSaved(app);
    ManagerController& mc = *app.mc;
    ASSERT_EQ(mc.NumItem, 4);
    app.run->Until([&] { return !mc.IsSwaping() && !app.AnyTileMoving() && mc.CheckCanEat(); },
                   600);
    EXPECT_TRUE(mc.CheckCanEat());
    EXPECT_EQ(mc.NumRandom(), 0);
    EXPECT_EQ(mc.NumItem, 4);
}

// A hint still in use when the board gives way does not keep the hint button idle on the next
// board, whether it is dealt or restored.
TEST_F(ManagerControllerTest, TheHintButtonWorksOnTheBoardAfterAHintInUse) {
    const Leaving nextBoards[] = {
        {"replay after a loss",
         [](App& app) {
             app.Prefs().SetInt("REVIVE", 0);
             app.run->Seconds(61.0f);
             ASSERT_STREQ(app.Overlay(), "Gameover");
             app.mc->ButtonReplayClick();
             app.run->Seconds(1.0f);
         }},
        {"restore after home",
         [](App& app) {
             app.mc->ButtonHomeClick();
             app.run->Seconds(1.0f);
             ContinueSaved(app);
         }},
    };
    for (const Leaving& c : nextBoards) {
        SCOPED_TRACE(c.what);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        StartLevel(app);
        ManagerController& mc = *app.mc;
        mc.ButtonSearchClick();
        ASSERT_TRUE(mc.IsSuggestion);
        c.leave(app);
        const int before = mc.NumSearch();
        ASSERT_GT(before, 0);
        mc.ButtonSearchClick();
        EXPECT_EQ(mc.NumSearch(), before - 1);
        ASSERT_TRUE(mc.Hint1);
        EXPECT_EQ(mc.Items.At(mc.Hint1->P), mc.Hint1);
    }
}

// The game-over and level-complete panels show the level played, its score and the best as
// they stood when the level ended, though a loss starts again from the first level at 0.
TEST_F(ManagerControllerTest, TheEndPanelsShowTheLevelTheScoreAndTheBest) {
    struct Case {
        const char* ending;
        const char* overlay;
        std::function<void(App&)> end;
    };
    const Case cases[] = {
        {"loss", "Gameover", [](App& app) { app.run->Seconds(61.0f); }},
        {"win", "Complete",
         [](App& app) {
             for (int guard = 0; guard < 40 && app.mc->NumItem > 0; ++guard) {
                 MatchAPair(app);
                 app.run->Seconds(0.6f);
             }
             app.run->Seconds(1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        app.Prefs().SetInt("REVIVE", 0);
        StartLevel(app, 2);
        MatchAPair(app);
        app.run->Seconds(1.0f);
        const int score = ManagerController::Score();
        ASSERT_GT(score, 0);
        c.end(app);
        ASSERT_STREQ(app.Overlay(), c.overlay);
        const GameBoard& board = *GamePage::Instance->GameBoard;
        ASSERT_TRUE(board.Result->ActiveInHierarchy());
        const int shown = std::stoi(board.ResultScore->GetText());
        // A win adds the rest of the board's matches to the score.
        if (std::string(c.ending) == "loss")
            EXPECT_EQ(shown, score);
        else
            EXPECT_GT(shown, score);
        EXPECT_EQ(board.ResultBest->GetText(), std::to_string(ManagerController::HighScore));
        EXPECT_GE(ManagerController::HighScore, shown);
        EXPECT_EQ(board.Level->GetText(), "Level 3");
    }
}

// The top bar keeps the lost game's score beside the game-over panel and follows the score
// again however the player leaves it.
TEST_F(ManagerControllerTest, TheTopBarFollowsTheScoreAgainAfterTheGameOverPanel) {
    const std::pair<const char*, std::function<void(App&)>> ways[] = {
        {"play again", [](App& app) { app.mc->ButtonReplayClick(); }},
        {"home, then continue",
         [](App& app) {
             app.mc->ButtonHomeCompleteClick();
             app.run->Seconds(2.0f);
             app.mc->ButtonHomeContinueClick();
         }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        app.Prefs().SetInt("REVIVE", 0);
        StartLevel(app, 2);
        MatchAPair(app);
        app.run->Seconds(61.0f);
        ASSERT_STREQ(app.Overlay(), "Gameover");
        const engine::Text& bar = *GamePage::Instance->TxtScore;
        EXPECT_NE(bar.GetText(), "0");
        EXPECT_EQ(bar.GetText(), GamePage::Instance->GameBoard->ResultScore->GetText());
        leave(app);
        app.run->Seconds(2.0f);
        ASSERT_STREQ(app.Overlay(), "none");
        EXPECT_EQ(bar.GetText(), std::to_string(ManagerController::Score()));
    }
}

// A store that could not even be read at the start knows nothing of the high score; when it
// can be read and written again, the higher of the saved and the played one is kept, and later
// saves of this run do not lower it either.
TEST_F(ManagerControllerTest, AHighScoreTheStoreCouldNotReadIsNeverLowered) {
    auto d = std::make_shared<engine::FaultyDisk>();
    d->disk.values["HighScore"] = engine::PrefsValue(std::in_place_type<int>, 5000);
    d->readable = d->writable = false;
    App app(std::make_unique<engine::FaultyBackend>(d));
    app.run->Seconds(1.0f);
    auto* notice = dynamic_cast<ConfirmPopup*>(BasePopup::CurrentPopup());
    ASSERT_NE(notice, nullptr);  // that progress cannot be saved
    notice->buttonYes->Click();
    app.run->Seconds(0.5f);
    StartLevel(app, 2);
    MatchAPair(app);
    app.run->Seconds(1.0f);
    ASSERT_GT(ManagerController::Score(), 0);
    ASSERT_LT(ManagerController::HighScore, 5000);
    app.engine->NotifyPause(true);
    EXPECT_TRUE(app.Prefs().HasUnflushedChanges());

    d->readable = d->writable = true;
    app.engine->NotifyPause(false);
    app.engine->NotifyPause(true);
    EXPECT_FALSE(app.Prefs().HasUnflushedChanges());
    EXPECT_EQ(std::get<int>(d->disk.values.at("HighScore")), 5000);
    EXPECT_EQ(std::get<int>(d->disk.values.at("curLevel")), 2);  // this run's level in play

    app.engine->NotifyPause(false);
    MatchAPair(app);
    app.run->Seconds(1.0f);
    app.engine->NotifyPause(true);
    EXPECT_EQ(std::get<int>(d->disk.values.at("HighScore")), 5000);
    EXPECT_EQ(ManagerController::HighScore, 5000);
}

// A store that could not be read at the start does not offer the saved level, and says it is
// kept: once the store can be read and written again, the saved level and its board stay,
// unless this run played a level past it.
TEST_F(ManagerControllerTest, ALevelTheStoreCouldNotReadIsKeptUnlessPlayedPast) {
    const struct {
        int saved;
        int played;
        bool savedKept;
    } cases[] = {{5, 2, true}, {2, 2, true}, {1, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "saved " << c.saved << ", played " << c.played);
        auto d = std::make_shared<engine::FaultyDisk>();
        d->disk.values["curLevel"] = engine::PrefsValue(std::in_place_type<int>, c.saved);
        d->disk.values["matrix"] = engine::PrefsValue(std::in_place_type<std::string>, "kept");
        d->disk.values["curTime"] = engine::PrefsValue(std::in_place_type<float>, 12.5f);
        d->readable = d->writable = false;
        App app(std::make_unique<engine::FaultyBackend>(d));
        app.run->Seconds(1.0f);
        auto* notice = dynamic_cast<ConfirmPopup*>(BasePopup::CurrentPopup());
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(notice->textMessage->GetText().find("it is kept"), std::string::npos)
            << notice->textMessage->GetText();
        notice->buttonYes->Click();
        app.run->Seconds(0.5f);
        StartLevel(app, c.played);
        MatchAPair(app);
        app.run->Seconds(1.0f);
        app.engine->NotifyPause(true);

        d->readable = d->writable = true;
        app.engine->NotifyPause(false);
        app.engine->NotifyPause(true);
        EXPECT_FALSE(app.Prefs().HasUnflushedChanges());
        const engine::PrefsMap& kept = d->disk.values;
        EXPECT_EQ(std::get<int>(kept.at("curLevel")), c.savedKept ? c.saved : c.played);
        EXPECT_EQ(std::get<std::string>(kept.at("matrix")) == "kept", c.savedKept);
        EXPECT_EQ(std::get<float>(kept.at("curTime")) == 12.5f, c.savedKept);
        EXPECT_EQ(kept.contains("nrow"), !c.savedKept);  // a key of the level played
    }
}

// Two last matches made within the wait before the win test: one win, one finish sound, one
// complete overlay.
TEST_F(ManagerControllerTest, TwoLastMatchesCompleteTheLevelOnce) {
    App app(disk);
    StoreGame(app.Prefs(), 3, {"0011"}, 5);
    ContinueSaved(app);
    app.TakeSounds();
    app.TapCell(1, 1);
    app.TapCell(1, 2);
    app.TapCell(1, 3);
    app.TapCell(1, 4);
    ASSERT_EQ(app.mc->NumItem, 0);
    app.run->Seconds(1.5f);
    const std::vector<std::string> sounds = app.TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "finish"), 1);
    EXPECT_STREQ(app.Overlay(), "Complete");
}

// Hint and shuffle pressed after the last match, before the win's panel, cost nothing.
TEST_F(ManagerControllerTest, HintAndShuffleOnAClearedBoardCostNothing) {
    App app(disk);
    StoreGame(app.Prefs(), 3, {"00"}, 5);
    ContinueSaved(app);
    const int hints = app.mc->NumSearch();
    const int shuffles = app.mc->NumRandom();
    app.TapCell(1, 1);
    app.TapCell(1, 2);
    ASSERT_EQ(app.mc->NumItem, 0);
    app.mc->ButtonSearchClick();
    app.mc->ButtonSwapClick();
    EXPECT_EQ(app.mc->NumSearch(), hints);
    EXPECT_EQ(app.mc->NumRandom(), shuffles);
    app.run->Seconds(1.5f);
    EXPECT_STREQ(app.Overlay(), "Complete");
}

// A stored level index out of range is brought into range, and advancing from the last level
// stays on it; the captions show the same level.
TEST_F(ManagerControllerTest, LevelIndicesStayInRangeOnEveryReadAndAdvance) {
    struct Case {
        int stored;
        int level;
    };
    const Case cases[] = {{std::numeric_limits<int>::max(), kLastLevelIndex},
                          {kLastLevelIndex + 1, kLastLevelIndex},
                          {std::numeric_limits<int>::min(), 0},
                          {-7, 0},
                          {12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        app.Prefs().SetInt("ShowTUT", 1);
        app.Prefs().SetInt("curLevel", c.stored);
        ContinueSaved(app);
        ManagerController& mc = *app.mc;
        EXPECT_EQ(mc.Level(), c.level);
        const std::string number = std::to_string(c.level + 1);
        EXPECT_EQ(mc.LevelView->GetText(), "Level " + number);
        mc.ButtonPauseClick();
        app.run->Seconds(0.6f);
        EXPECT_EQ(GamePage::Instance->GameBoard->Level->GetText(), "Level " + number);
    }
    App app(disk);
    StartLevel(app);
    app.mc->SetLevel(std::numeric_limits<int>::max());
    EXPECT_EQ(app.mc->Level(), kLastLevelIndex);
    app.mc->ButtonNextClick();
    app.run->Seconds(1.0f);
    EXPECT_EQ(app.mc->Level(), kLastLevelIndex);
    EXPECT_EQ(app.mc->LevelView->GetText(), "Level " + std::to_string(kLastLevelIndex + 1));
}

// The win's save is on disk at once: an app that ends now without a quit keeps the level won.
TEST_F(ManagerControllerTest, AWinIsOnDiskAtOnce) {
    App app(disk);
    StoreGame(app.Prefs(), 3, {"00"}, 5);
    app.Prefs().Flush();
    ContinueSaved(app);
    app.TapCell(1, 1);
    app.TapCell(1, 2);
    app.run->Seconds(1.0f);
    ASSERT_STREQ(app.Overlay(), "Complete");
    EXPECT_EQ(DiskText(*disk, "matrix"), "");
    EXPECT_FALSE(app.Prefs().HasUnflushedChanges());
}

// The tiles that show the selected look now, seen over two frames so a wobble passing level
// is not missed.
std::set<const Item*> TilesWobbling(App& app) {
    std::set<const Item*> tiles;
    for (int frame = 0; frame < 2; ++frame) {
        const ManagerController& mc = *app.mc;
        for (int r = 0; r < mc.NumRow; ++r)
            for (int c = 0; c < mc.NumColl; ++c)
                if (const auto& tile = mc.Items(r, c);
                    tile && std::abs(tile->GetTransform().LocalEulerAngles().z) > 1e-3f)
                    tiles.insert(tile.Get());
        app.run->Frames(1);
    }
    return tiles;
}

// A shuffle takes the hint away; the next hint marks a joinable pair of the shuffled board and
// nothing else.
TEST_F(ManagerControllerTest, AShuffleTakesTheHintAwayAndTheNextHintIsOfTheShuffledBoard) {
    App app(disk);
    StartLevel(app);
    ManagerController& mc = *app.mc;
    mc.ButtonSearchClick();
    ASSERT_EQ(TilesWobbling(app).size(), 2u);
    mc.ButtonSwapClick();
    app.run->Seconds(0.5f);
    EXPECT_TRUE(TilesWobbling(app).empty());
    app.TapCell(0, 0);  // empty space
    mc.ButtonSearchClick();
    ASSERT_TRUE(mc.Hint1);
    ASSERT_TRUE(mc.Hint2);
    EXPECT_EQ(TilesWobbling(app), (std::set<const Item*>{mc.Hint1.Get(), mc.Hint2.Get()}));
    EXPECT_TRUE(mc.CheckTwoPoint(mc.Hint1->P, mc.Hint2->P, false));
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

// A pause pressed in the frame a content of the overlay opens leaves that content up, so the
// won level, the revive offer and the loss are not lost under the pause panel.
TEST_F(ManagerControllerTest, APauseAsAnOverlayOpensLeavesItsContentUp) {
    struct Case {
        const char* shown;
        int revives;
        bool win;
    };
    for (const Case& c :
         {Case{"Complete", 1, true}, Case{"Continue", 1, false}, Case{"Gameover", 0, false}}) {
        SCOPED_TRACE(c.shown);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        app.Prefs().SetInt("REVIVE", c.revives);
        StoreGame(app.Prefs(), 3, {"00"}, 55);
        ContinueSaved(app);
        ManagerController& mc = *app.mc;
        if (c.win) {
            app.TapCell(1, 1);
            app.TapCell(1, 2);
        }
        for (int frame = 0; frame < 600 && std::string(app.Overlay()) == "none"; ++frame)
            app.run->Frames(1);
        ASSERT_STREQ(app.Overlay(), c.shown);
        mc.ButtonPauseClick();
        app.run->Seconds(1.0f);
        EXPECT_STREQ(app.Overlay(), c.shown);
        EXPECT_TRUE(mc.Contain->ActiveSelf());
    }
}

// On a first play that is also due the level gift, the gift comes first and is granted, then
// the tutorial; the clock waits for both.
TEST_F(ManagerControllerTest, AGiftDueOnTheFirstPlayIsGrantedBeforeTheTutorialOpens) {
    App app(disk);
    ScriptedVideos videos(app);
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
