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

namespace lumora {
namespace {

TEST(ContextTest, LevelConfigTakesTheLastListedEntryNotAboveTheLevel) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> members;
        int level;
        std::string expected;
    };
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
    const Case cases[] = {
        {{{"5", "2"}}, 4, 3}, {{{"5", "2"}}, 5, 2},   {{{"5", "2"}}, 50, 2}, {{{"x", "2"}}, 1, 2},
        {{{"x", "2"}}, 0, 3}, {{{"0", "2.5"}}, 0, 3}, {{{"0", "0"}}, 7, 0},  {{}, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Context::SetLevelCappingAd(c.members);
        Context::curentLevel = c.level;
        EXPECT_EQ(Context::GetLevelCapping(), c.capping);
    }
    // The time table takes the last entry strictly below the level.
    EXPECT_EQ(Context::GetLevelTime(3), -1);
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
    engine.Frame(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " " << c.elapsed << " " << c.required << " " << c.mode);
        DataManager::SetTypeCheckAd(c.mode);
        Context::SetLevelCappingAd({{"0", std::to_string(c.required)}});
        Context::countShowInter = c.count;
        Context::timeStartAds = engine.Time().RealtimeSinceStartup() - c.elapsed;
        EXPECT_EQ(Context::CheckCanShowInter(), c.decision);
    }
    engine::Statics::ResetAll();
}

TEST(ContextTest, ReminderHoursSkipPartsThatAreNotHourCounts) {
    EXPECT_EQ(Context::ReminderHours("24:72:120"), (std::vector<int>{24, 72, 120}));
    EXPECT_EQ(Context::ReminderHours("24:x:0:-5:8761:8760: 3:"), (std::vector<int>{24, 8760}));
    EXPECT_EQ(Context::ReminderHours(""), std::vector<int>{});
}

// Counts the reminders the context schedules.
class Reminders : public ReminderSender {
  public:
    std::vector<int> hours;
    int MessageCount() const override { return 4; }
    void SendMessage(int index, int h) override {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 4);
        hours.push_back(h);
    }
};

TEST(ContextTest, InitRunsOnceStartingTheFetchTheSocialSdkTheRemindersAndTheClock) {
    engine::Statics::ResetAll();
    auto queue = std::make_unique<engine::MainThreadQueue>();
    platform::ScriptedPlatform p = platform::MakeScriptedPlatform(queue->Poster(), "");
    engine::Engine engine({}, std::move(queue));
    const EngineBinding binding(engine);
    const engine::Registration lent = platform::LendServices(engine, p.services);
    Reminders reminders;
    const engine::Registration lentReminders = Context::LendReminders(engine, reminders);
    p.notifications->ScheduleIn({9, "old", "old"}, 60);
    engine.Frame(2.5f);
    Context::Init();
    Context::Init();
    engine.Frame(0.1f);
    EXPECT_TRUE(Context::isInit);
    EXPECT_EQ(p.remoteConfig->FetchCount(), 1);
    EXPECT_EQ(p.social->Activations(), 1);
    EXPECT_TRUE(p.notifications->PendingSoonestFirst().empty());
    EXPECT_EQ(reminders.hours, (std::vector<int>{24, 72, 120}));
    EXPECT_EQ(Context::timeStartAds, 2.5f);
    engine::Statics::ResetAll();
    EXPECT_FALSE(Context::isInit);
}

// A video player whose next video ends as the test says.
class ScriptedPlayer : public RewardedVideoPlayer {
  public:
    bool watched = true;
    int shown = 0;
    void PlayRewarded(const std::string&, std::function<void(bool)> done) override {
        ++shown;
        done(watched);
    }
};

TEST(ContextTest, RewardedVideosRewardOnlyAWatchedVideoFromTheLentPlayer) {
    engine::Engine engine;
    const EngineBinding binding(engine);
    ScriptedPlayer player;
    int rewards = 0;
    Context::PlayVideoAd([&] { ++rewards; }, "hint");  // nothing lent yet: no video
    {
        const engine::Registration lent = Context::LendVideoPlayer(engine, player);
        Context::PlayVideoAd([&] { ++rewards; }, "hint");
        player.watched = false;
        Context::PlayVideoAd([&] { ++rewards; }, "hint");
    }
    Context::PlayVideoAd([&] { ++rewards; }, "hint");  // the lending ended with its owner
    EXPECT_EQ(player.shown, 2);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(Context::callBackVideo);
}

}  // namespace
}  // namespace lumora
