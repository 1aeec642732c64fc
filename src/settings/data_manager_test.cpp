#include "settings/data_manager.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/wall_clock.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

class DataManagerTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::WallClock::SetSource({}); }
    engine::Engine engine;
    const EngineBinding binding{engine};
    engine::PrefsStore& store = engine.Prefs();
};

TEST_F(DataManagerTest, FlagsDecodeOnlyTheirOwnEncoding) {
    struct Case {
        int stored;
        bool soundOn;
        bool firstTime;
    };
    const Case cases[] = {
        {1, true, false}, {0, false, true}, {2, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.SetInt("IsSoundOn", c.stored);
        store.SetInt("FIRST_TIME_PLAY", c.stored);
        EXPECT_EQ(DataManager::IsSoundOn(), c.soundOn);
        EXPECT_EQ(DataManager::IsFirstTimePlay(), c.firstTime);
    }
    store.DeleteAll();
    EXPECT_TRUE(DataManager::IsSoundOn());
    EXPECT_TRUE(DataManager::IsFirstTimePlay());
    DataManager::SetIsFirstTimePlay(false);
    EXPECT_EQ(store.GetInt("FIRST_TIME_PLAY", -5), 1);
}

TEST_F(DataManagerTest, RemoteTunedValuesReadTheirDefaultsUntilWritten) {
    EXPECT_EQ(DataManager::FakeGame(), 1);
    EXPECT_EQ(DataManager::FixBug(), 1);
    EXPECT_EQ(DataManager::NumberSearchDefault(), 2);
    EXPECT_FLOAT_EQ(DataManager::TimeCappingAd(), 60);
    EXPECT_EQ(DataManager::TimeLocalNoti(), "24:72:120");
    EXPECT_EQ(DataManager::AdmobBannerIngame(), DataManager::AdmobBanner());
    DataManager::SetFakeGame(0);
    EXPECT_EQ(store.GetInt("FAKE_GAME", 9), 0);
    EXPECT_EQ(DataManager::FakeGame(), 0);
}

TEST_F(DataManagerTest, OnlyTheMarkedSettersFlush) {
    DataManager::SetNumberRevive(2);
    EXPECT_FALSE(store.HasUnflushedChanges());
    DataManager::SetAppPromotionData("[]");
    EXPECT_FALSE(store.HasUnflushedChanges());
    DataManager::SetDelayAd(1.5f);
    EXPECT_TRUE(store.HasUnflushedChanges());
}

TEST_F(DataManagerTest, FirstReadOfTheLoginDateStoresYesterday) {
    engine::WallClock::SetSource([] { return engine::LocalDateTime{2026, 3, 1, 9, 30, 0}; });
    const DateTime first = DataManager::TimeLogin();
    EXPECT_EQ(first.Year, 2026);
    EXPECT_EQ(first.Month, 2);
    EXPECT_EQ(first.Day, 28);
    EXPECT_EQ(store.GetString("TimeLogin"), "02/28/2026");
    EXPECT_EQ(DataManager::TimeLogin(), (DateTime{2026, 2, 28, 0, 0, 0}));
}

TEST_F(DataManagerTest, LoginDateParsesOnlyTheExactPattern) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    const Case cases[] = {
        {"12/31/2025", {2025, 12, 31}},       {"02/29/2024", {2024, 2, 29}},
        {"2/3/2025", DateTime::MinValue()},   {"02/29/2025", DateTime::MinValue()},
        {"31/12/2025", DateTime::MinValue()}, {"2025-12-31", DateTime::MinValue()},
        {"12/31/20x5", DateTime::MinValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store.SetString("TimeLogin", c.text);
        EXPECT_EQ(DataManager::TimeLogin(), c.expected);
    }
    DataManager::SetTimeLogin({2027, 1, 5, 18, 0, 0});
    EXPECT_EQ(store.GetString("TimeLogin"), "01/05/2027");
}

}  // namespace
}  // namespace lumora
