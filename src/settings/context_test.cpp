/*
 * Exercises the context through its static members: level tables, interstitial pacing, reminder
 * parsing, one-time start-up, the rewarded-video flow and the delayed call. Several tests run a
 * table of cases and add a trace that names the failing one. The context is shared by the whole
 * process, so tests that depend on its start values reset the statics first. Platform, player,
 * notice board and reminder sender are scripted or recording versions, lent to a local engine and
 * inspected after the calls.
 */
#include "settings/context.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/statics.h"
#include "platform/platform_services.h"
#include "platform/scripted_notifications.h"
#include "platform/scripted_remote_config.h"
#include "settings/data_manager.h"
#include "settings/engine_binding.h"
#include "settings/recorded_notices.h"

namespace lumora {
namespace {

TEST(ContextTest, LevelConfigTakesTheLastListedEntryNotAboveTheLevel) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> members;
        int level;
        std::string expected;
    };
    // Level 8 passes over the entry for 9 and lands on the one for 0. In the row with 9 listed
    // first, level 12 stops at the entry for 0, which shows that order wins over the nearest
    // level.
    const Case cases[] = {
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 0, "60:8:8"},
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 8, "60:8:8"},
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 9, "200:10:10"},
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 40, "200:10:10"},
        {{{"3", "60:8:8"}}, 2, ""},
        {{{"9", "200:10:10"}, {"0", "60:8:8"}}, 12, "60:8:8"},
        {{{"x", "90:8:10"}}, 1, "90:8:10"},  // a bad name stands for level 1
        {{}, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Replaces the whole table, so the cases need no reset between them.
        Context::SetLevelConfig(c.members);
        EXPECT_EQ(Context::GetLevelConfig(c.level), c.expected);
    }
    engine::Statics::ResetAll();
    EXPECT_EQ(Context::GetLevelConfig(0), "");
}

TEST(ContextTest, CappingAndTimeLookupsWalkFromTheLastListedEntry) {
    engine::Statics::ResetAll();
    EXPECT_EQ(Context::GetLevelCapping(), 3);  // never fetched
    struct Case {
        Context::TableMembers members;
        int level;
        int capping;
    };
    // A count of 0 is a real value and comes back as 0, while "2.5" is no integer and becomes 3.
    // The entry named "x" stands for level 1, so it answers at level 1 but not at level 0.
    const Case cases[] = {
        {{{"5", "2"}}, 4, 3}, {{{"5", "2"}}, 5, 2},   {{{"5", "2"}}, 50, 2}, {{{"x", "2"}}, 1, 2},
        {{{"x", "2"}}, 0, 3}, {{{"0", "2.5"}}, 0, 3}, {{{"0", "0"}}, 7, 0},  {{}, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Context::SetLevelCappingAd(c.members);
        // GetLevelCapping takes no argument and reads the level from here.
        Context::curentLevel = c.level;
        EXPECT_EQ(Context::GetLevelCapping(), c.capping);
    }
    // The time table takes the last entry strictly below the level.
    EXPECT_EQ(Context::GetLevelTime(3), -1);
    // Becomes levels 0, 4 and 6 with times 30, 45.5 and -1. Level 7 stops at the entry for 6 and
    // gets its -1; the search does not go on to 45.5.
    Context::SetTimeConfig({{"0", "30"}, {"4", "45.5"}, {"6", "fast"}});
    EXPECT_EQ(Context::GetLevelTime(0), -1);
    EXPECT_EQ(Context::GetLevelTime(4), 30);
    EXPECT_EQ(Context::GetLevelTime(5), 45.5f);
    EXPECT_EQ(Context::GetLevelTime(7), -1);  // "fast" is no number
    engine::Statics::ResetAll();
}

TEST(ContextTest, InterstitialPacingComparesInclusivelyInBothModes) {
    engine::Statics::ResetAll();
    engine::Engine engine;
    // CheckCanShowInter takes its clock from the bound engine; without this the current time would
    // count as 0.
    const EngineBinding binding(engine);
    struct Case {
        int count;
        float elapsed;
        int required;
        int mode;
        bool decision;
    };
    // TimeCappingAd stays at its default of 60 s.
    const Case cases[] = {
        {3, 60, 3, 0, true}, {2, 60, 3, 0, false},    {3, 59.5f, 3, 0, false},
        {0, 61, 0, 0, true}, {9, 0, 3, 0, false},     {3, 0, 3, 1, true},
        {0, 60, 3, 1, true}, {2, 59.5f, 3, 1, false}, {0, 0, 0, 1, true},
    };
    // Moves real time to 100 s, so the start times computed below stay positive even for 61 s
    // elapsed.
    engine.Frame(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " " << c.elapsed << " " << c.required << " " << c.mode);
        DataManager::SetTypeCheckAd(c.mode);
        // One entry at level 0 covers curentLevel 0, which the reset left in place, so the lookup
        // returns exactly this count.
        Context::SetLevelCappingAd({{"0", std::to_string(c.required)}});
        Context::countShowInter = c.count;
        // Moves the start back instead of the clock forward. Whole and half seconds are exact in
        // float, so the 60 s rows test equality itself.
        Context::timeStartAds = engine.Time().RealtimeSinceStartup() - c.elapsed;
        EXPECT_EQ(Context::CheckCanShowInter(), c.decision);
    }
    engine::Statics::ResetAll();
}

TEST(ContextTest, ReminderHoursSkipPartsThatAreNotHourCounts) {
    EXPECT_EQ(Context::ReminderHours("24:72:120"), (std::vector<int>{24, 72, 120}));
    // The dropped parts are "x", 0, -5, 8761, " 3" with its leading space, and the empty part
    // after the last ':'. The upper limit 8760 stays.
    EXPECT_EQ(Context::ReminderHours("24:x:0:-5:8761:8760: 3:"), (std::vector<int>{24, 8760}));
    EXPECT_EQ(Context::ReminderHours(""), std::vector<int>{});
}

// Counts the reminders the context schedules.
class Reminders : public ReminderSender {
  public:
    // In the order of the calls, so the test also checks that Init keeps the listed order.
    std::vector<int> hours;
    int MessageCount() const override { return 4; }
    // Checks the random draw in Init: the index has to stay below MessageCount.
    void SendMessage(int index, int h) override {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 4);
        hours.push_back(h);
    }
};

TEST(ContextTest, InitRunsOnceStartingTheFetchTheSocialSdkTheRemindersAndTheClock) {
    engine::Statics::ResetAll();
    // The platform needs the queue's poster before the engine exists, so the queue is made first.
    // Moving the pointer into the engine leaves the queue object where it is.
    auto queue = std::make_unique<engine::MainThreadQueue>();
    platform::ScriptedPlatform p = platform::MakeScriptedPlatform(queue->Poster(), "");
    engine::Engine engine({}, std::move(queue));
    const EngineBinding binding(engine);
    const engine::Registration lent = platform::LendServices(engine, p.services);
    Reminders reminders;
    const engine::Registration lentReminders = Context::LendReminders(engine, reminders);
    // Plays the part of a reminder left from an earlier launch. The Reminders class records and
    // schedules nothing, so after Init the pending list has to be empty.
    p.notifications->ScheduleIn({9, "old", "old"}, 60);
    // Gives the clock a value other than 0, so the check on timeStartAds can tell a set value from
    // the start value.
    engine.Frame(2.5f);
    Context::Init();
    // The second call has to do nothing: without the isInit guard the fetch count would be 2 and
    // the hours would be listed twice.
    Context::Init();
    // Lets completions posted to the main thread run before the counts are read.
    engine.Frame(0.1f);
    EXPECT_TRUE(Context::isInit);
    EXPECT_EQ(p.remoteConfig->FetchCount(), 1);
    EXPECT_EQ(p.social->Activations(), 1);
    EXPECT_TRUE(p.notifications->PendingSoonestFirst().empty());
    // The test stores no reminder setting, so these hours come from its default.
    EXPECT_EQ(reminders.hours, (std::vector<int>{24, 72, 120}));
    EXPECT_EQ(Context::timeStartAds, 2.5f);
    engine::Statics::ResetAll();
    EXPECT_FALSE(Context::isInit);
}

// A video player whose next video ends as the test says, at once.
class ScriptedPlayer : public RewardedVideoPlayer {
  public:
    bool ready = true;
    ShowResult next = ShowResult::Finished;
    std::vector<std::string> reasons;
    bool CheckVideoRewardReady() const override { return ready; }
    void ShowVideoReward(const std::string& reason,
                         std::function<void(ShowResult)> callBack) override {
        // The reason is recorded before the callback, which runs inside this call. Reward and
        // notices are therefore complete when PlayVideoAd returns, and the tests need no frames.
        reasons.push_back(reason);
        callBack(next);
    }
};

// The flow over a lent player and notice board, on a network the test sets.
struct VideoFlow {
    // Members are built in declaration order, so the engine exists when the platform asks for its
    // poster. Destruction runs the other way: the registrations end before the player, the board
    // and the engine they refer to.
    VideoFlow() : scripted(platform::MakeScriptedPlatform(engine.MainThread().Poster(), "")) {}
    engine::Engine engine;
    const EngineBinding binding{engine};
    platform::ScriptedPlatform scripted;
    const engine::Registration services = platform::LendServices(engine, scripted.services);
    ScriptedPlayer player;
    RecordedNotices notices;
    const engine::Registration lentPlayer = Context::LendVideoPlayer(engine, player);
    const engine::Registration lentNotices = Context::LendNotices(engine, notices);
    int rewards = 0;
    void Play() {
        Context::PlayVideoAd([this] { ++rewards; }, "Continue");
    }
};

TEST(ContextTest, VideosNeedALocalNetworkBeforeAnythingElse) {
    const std::string noNetwork = "Notice|No internet connection. Connect and try again!|OK";
    const std::string noVideo = "Notice|Video not available now. Wait a second and Try again!|";
    struct Case {
        platform::Reachability reach;
        bool ready;
        std::string notice;  // "" when the video plays
    };
    const Case cases[] = {
        {platform::Reachability::Lan, true, ""},
        {platform::Reachability::Lan, false, noVideo},
        {platform::Reachability::Carrier, true, noNetwork},  // mobile data counts as none
        {platform::Reachability::None, true, noNetwork},
        {platform::Reachability::None, false, noNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ReachabilityName(c.reach));
        // Drops the callback stored by the case before; otherwise the last check would find it
        // even when this case is refused.
        engine::Statics::ResetAll();
        VideoFlow flow;
        flow.scripted.network->Set(c.reach);
        flow.player.ready = c.ready;
        flow.Play();
        // A case that expects no notice has to show one video and pay one reward; the others show
        // none and pay none.
        EXPECT_EQ(flow.player.reasons.size(), c.notice.empty() ? 1u : 0u);
        EXPECT_EQ(flow.notices.shown,
                  c.notice.empty() ? std::vector<std::string>{} : std::vector{c.notice});
        EXPECT_EQ(flow.rewards, c.notice.empty() ? 1 : 0);
        // A refused request leaves the stored reward as it was.
        EXPECT_EQ(static_cast<bool>(Context::callBackVideo), c.notice.empty());
    }
}

TEST(ContextTest, OnlyAFinishedVideoPaysAndEveryOtherEndSaysWhy) {
    struct Case {
        ShowResult result;
        int rewards;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {ShowResult::Finished, 1, {}},
        {ShowResult::Skipped, 0, {"NOtice|you have to watch until ending video|OK"}},
        {ShowResult::Failed, 0, {"Error|Watching ad failed. Try again!|OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShowResultName(c.result));
        engine::Statics::ResetAll();
        VideoFlow flow;
        flow.player.next = c.result;
        // Marks the log's length so the search below covers just the lines of this flow, not an
        // "End of video" from an earlier case.
        const std::size_t endLines = engine::Log::Count();
        flow.Play();
        EXPECT_EQ(flow.rewards, c.rewards);
        EXPECT_EQ(flow.notices.shown, c.notices);
        bool ended = false;
        for (const auto& line : engine::Log::Last(engine::Log::Count() - endLines))
            ended = ended || line.text == "End of video";
        EXPECT_EQ(ended, c.result == ShowResult::Finished);
    }
}

TEST(ContextTest, TheDelayedCallWaitsRealSecondsAndDiesWithItsComponent) {
    engine::Engine engine;
    engine.Time().SetTimeScale(0);  // the game is paused; the call still comes
    struct Holder : engine::Component {};
    auto& kept = engine.CreateObject("kept").AddComponent<Holder>();
    auto& dropped = engine.CreateObject("dropped").AddComponent<Holder>();
    int calls = 0;
    kept.StartCoroutine(Context::IECallback(0.5f, [&] { ++calls; }));
    // Adds 10 where the other adds 1, so a final total of 1 proves that the kept call ran once and
    // this one did not.
    dropped.StartCoroutine(Context::IECallback(0.5f, [&] { calls += 10; }));
    engine.Frame(0.1f);
    // Deactivates the object in the middle of the wait, which has to end its routine.
    dropped.Object().SetActive(false);
    // Brings the total to 0.45 s, short of the 0.5 s wait; the next frame reaches 0.55 s.
    engine.Frame(0.35f);
    EXPECT_EQ(calls, 0);
    engine.Frame(0.1f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lumora
