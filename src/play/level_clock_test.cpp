/*
 * Checks the time rules of a level on a plain LevelClock, without a scene. The single-frame test
 * sets the fields by hand and calls BeginFrame, OnTimeUp and EndFrame in the order a frame needs;
 * longer runs go through Play, which repeats that order at 60 frames a second and stops at the
 * first time-up. Between them the tests pin how the limit is judged, what a match pays, what a
 * revive gives back and what a new or restored level resets.
 */
#include "play/level_clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumora {
namespace {

constexpr float kFrame = 1 / 60.0f;

// Runs `seconds` of processed frames at 60 per second; the first time-up ends the run.
std::optional<TimeUp> Play(LevelClock& clock, float seconds, int revivesAllowed) {
    // Adding 0.5 rounds to the nearest frame, so 59.9 s makes 3594 frames even if the float
    // product falls just short.
    for (int frames = static_cast<int>(seconds * 60 + 0.5f); frames > 0; --frames) {
        const bool up = clock.BeginFrame(kFrame);
        std::optional<TimeUp> verdict;
        if (up) verdict = clock.OnTimeUp(revivesAllowed);
        // The frame is finished even when time is up, so its `dt` still counts as played.
        clock.EndFrame(kFrame);
        if (verdict) return verdict;
    }
    return std::nullopt;
}

TEST(LevelClockTest, OneFrameJudgesAndFillsOnTheTimeBeforeIt) {
    struct Case {
        const char* what;
        float curTime;
        int revivesUsed;
        int revivesAllowed;
        bool up;
        TimeUp verdict;  // when up
        float fill;
    };
    // The fill is not clamped: 61 s of 60 gives -1/60, and 10 s below zero gives 70/60.
    const Case cases[] = {
        {"under way", 30, 0, 1, false, {}, 0.5f},
        {"just short of the limit", 59.99f, 0, 1, false, {}, 1 - 59.99f / 60},
        {"at the limit, a revive left", 60, 0, 1, true, TimeUp::ReviveOffer, 0},
        {"at the limit, revives used up", 60, 1, 1, true, TimeUp::Loss, 0},
        {"no revives at all", 60, 0, 0, true, TimeUp::Loss, 0},
        {"two revives allowed, one used", 61, 1, 2, true, TimeUp::ReviveOffer, -1 / 60.0f},
        {"after a revive", -10, 1, 1, false, {}, 1 + 10 / 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelClock clock;
        clock.CurTime = c.curTime;
        clock.MaxTime = 60;
        clock.ScoreTime = 4;
        clock.NumberRevive = c.revivesUsed;
        const float dt = 0.25f;
        ASSERT_EQ(clock.BeginFrame(dt), c.up);
        // The score window shrinks in BeginFrame whether or not the time is up: 4 - 0.25 = 3.75.
        EXPECT_FLOAT_EQ(clock.ScoreTime, 3.75f);
        if (c.up) {
            EXPECT_EQ(clock.OnTimeUp(c.revivesAllowed), c.verdict);
            EXPECT_EQ(clock.NumberRevive,
                      c.revivesUsed + (c.verdict == TimeUp::ReviveOffer ? 1 : 0));
        }
        EXPECT_NEAR(clock.EndFrame(dt), c.fill, 1e-5f);
        EXPECT_FLOAT_EQ(clock.CurTime, c.curTime + dt);
    }
}

TEST(LevelClockTest, AMatchScoresTheWholeSecondsLeftInTheWindow) {
    struct Case {
        float gap;  // seconds of play since the previous match
        int points;
    };
    // A gap of 2.3 s leaves 7.7 s, cut to 7 points; 9.5 s leaves half a second, cut to 0; at 10.5
    // s the window has run out and is raised to 1, which pays 1.
    const Case cases[] = {{0, 10}, {2.3f, 7}, {8.5f, 1}, {9.5f, 0}, {10.5f, 1}, {12, 1}, {40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        LevelClock clock;
        // A limit far beyond the longest gap of 40 s keeps a time-up from ending Play early.
        clock.MaxTime = 600;
        Play(clock, c.gap, 1);
        EXPECT_EQ(clock.ScoreMatch(), c.points);
        EXPECT_FLOAT_EQ(clock.ScoreTime, 10);  // the window opens again
    }
}

TEST(LevelClockTest, AMatchTakesBackTimeLentBeyondTheStart) {
    LevelClock clock;
    clock.CurTime = -7;
    clock.ScoreMatch();
    EXPECT_FLOAT_EQ(clock.CurTime, 0);
    clock.CurTime = 5;
    clock.ScoreMatch();
    EXPECT_FLOAT_EQ(clock.CurTime, 5);
}

TEST(LevelClockTest, AReviveGivesBackAFifthOfTheLimitAndAtLeastFifteenSeconds) {
    struct Case {
        float maxTime;
        float givenBack;
    };
    // A fifth of 60 is 12, raised to the minimum of 15; at 75 both rules give 15; above that the
    // share wins, as 130 gives 26.
    const Case cases[] = {{60, 15}, {75, 15}, {130, 26}, {500, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxTime);
        LevelClock clock;
        clock.MaxTime = c.maxTime;
        clock.CurTime = c.maxTime;
        clock.Revive();
        EXPECT_FLOAT_EQ(clock.CurTime, c.maxTime - c.givenBack);
    }
}

TEST(LevelClockTest, ALevelRunsOutIntoTheReviveThenTheLossAndANewLevelStartsAfresh) {
    LevelClock clock;
    clock.MaxTime = 60;
    clock.ScoreTime = 3;
    EXPECT_EQ(Play(clock, 59.9f, 1), std::nullopt);
    EXPECT_EQ(Play(clock, 0.2f, 1), TimeUp::ReviveOffer);
    // The offer just made counts as the one allowed revive, so after the clock drops from about 60
    // to 45 the next time-up is the loss.
    clock.Revive();
    EXPECT_NEAR(clock.CurTime, 45, 0.05f);
    EXPECT_EQ(Play(clock, 14.9f, 1), std::nullopt);
    EXPECT_EQ(Play(clock, 0.2f, 1), TimeUp::Loss);
    // The revive's fifteen seconds are played too.
    EXPECT_NEAR(clock.PlayTime, 75, 0.1f);

    clock.StartLevel();
    EXPECT_EQ(clock.CurTime, 0);
    EXPECT_EQ(clock.PlayTime, 0);
    EXPECT_EQ(clock.NumberRevive, 0);
    EXPECT_LT(clock.ScoreTime, 0);  // the score window carries over into the next level
}

TEST(LevelClockTest, AStoppedClockNeverRunsOutWhileTheScoreWindowStillShrinks) {
    LevelClock clock;
    clock.MaxTime = 60;
    clock.CurTime = 59.9f;
    clock.ScoreTime = 3;
    clock.Stop();
    // A running clock would pass the limit after 0.1 s of this second.
    EXPECT_EQ(Play(clock, 1, 1), std::nullopt);
    EXPECT_FLOAT_EQ(clock.CurTime, 59.9f);
    EXPECT_FLOAT_EQ(clock.PlayTime, 0);
    EXPECT_NEAR(clock.ScoreTime, 2, 1e-4f);
    EXPECT_EQ(clock.NumberRevive, 0);

    // A saved board brought back runs again; so does a new level.
    clock.RestoreLevel(59.9f, 60, 80);
    // RestoreLevel starts the clock again 0.1 s short of the limit, and no offer has been counted
    // yet, so this time-up is a revive offer.
    EXPECT_EQ(Play(clock, 0.2f, 1), TimeUp::ReviveOffer);
    EXPECT_GT(clock.PlayTime, 80);
    clock.Stop();
    clock.StartLevel();
    EXPECT_EQ(Play(clock, 0.2f, 1), std::nullopt);
    EXPECT_GT(clock.CurTime, 0.1f);
}

}  // namespace
}  // namespace lumora
