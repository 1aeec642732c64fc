/*
 * Checks the typed settings accessors against a live preference store in both directions: raw
 * values go into the store and are read through the accessors, or values go in through the setters
 * and are looked up by key. The fixture binds its own engine for each test, so both routes meet in
 * the same store. One table test walks the plain properties for key, default and flushing; another
 * stores out-of-range numbers and expects them pulled back into range. The other tests cover the
 * flags, the scores and the login date, which needs a replaced wall clock.
 */
#include "settings/data_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/engine.h"
#include "engine/wall_clock.h"
#include "settings/engine_binding.h"
#include "settings/preference_table.h"

namespace lumora {
namespace {

// One property of the table test below: its accessors, with the values they pass through
// kept as store values.
struct PropertyCase {
    // Labels failures and is also looked up in kPreferences, so it has to match the table's
    // property name exactly.
    const char* property;
    const char* key;
    // Expected result after the store is cleared. Comparing store values compares the held type
    // first, so a float property needs 0.0f here: an int 0 would count as different.
    engine::PrefsValue absent;
    // Differs from the absent value in each row, so reading it back shows the setter's value and
    // not the default.
    engine::PrefsValue written;
    bool flushes;
    std::function<engine::PrefsValue()> get;
    std::function<void(const engine::PrefsValue&)> set;
};

// Hides the value type of a getter and setter pair behind store values, so that int, float and
// string properties fit in one table. Both function pointers are captured by copy, so the case
// does not depend on this call's arguments.
template <class Get, class Set>
PropertyCase Property(const char* property, const char* key, engine::PrefsValue absent,
                      engine::PrefsValue written, bool flushes, Get get, Set set) {
    return {property,
            key,
            std::move(absent),
            std::move(written),
            flushes,
            [get] { return engine::PrefsValue(get()); },
            [set](const engine::PrefsValue& value) {
                // The visitor is compiled for every type a store value can hold, including ones
                // this setter cannot accept, such as text for an int setter. The compile-time test
                // below drops the call for those.
                std::visit(
                    [&](const auto& v) {
                        // A value the setter cannot take is silently ignored here; the table test
                        // then fails because the key was never stored. Convertible types do pass,
                        // so an int would reach a float setter.
                        if constexpr (std::is_invocable_v<Set, decltype(v)>) set(v);
                    },
                    value);
            }};
}

// Member order matters: the binding and the store reference both refer to the engine, so it is
// built first and destroyed last.
class DataManagerTest : public ::testing::Test {
  protected:
    // The clock source is static and outlives the fixture, so a fixed date set by one test would
    // otherwise leak into the next.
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
    // The values 2 and -1 show that neither flag is a plain truth test: sound is on for exactly 1,
    // and first play is true for exactly 0.
    const Case cases[] = {
        {1, true, false}, {0, false, true}, {2, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.SetInt("IsSoundOn", c.stored);
        store.SetInt("FIRST_TIME_PLAY", c.stored);
        EXPECT_EQ(DataManager::IsSoundOn(), c.soundOn);
        EXPECT_EQ(DataManager::IsFirstTimePlay(), c.firstTime);
    }
    // With both keys gone each flag reads true, though from opposite defaults: 1 for sound and 0
    // for the inverted first-play flag.
    store.DeleteAll();
    EXPECT_TRUE(DataManager::IsSoundOn());
    EXPECT_TRUE(DataManager::IsFirstTimePlay());
    DataManager::SetIsFirstTimePlay(false);
    // The fallback -5 is a value the setter never writes, so a missing key fails here instead of
    // passing as a stored 1.
    EXPECT_EQ(store.GetInt("FIRST_TIME_PLAY", -5), 1);
}

TEST_F(DataManagerTest, RemoteTunedValuesReadTheirDefaultsUntilWritten) {
    EXPECT_EQ(DataManager::FakeGame(), 1);
    EXPECT_EQ(DataManager::FixBug(), 1);
    EXPECT_EQ(DataManager::NumberSearchDefault(), 2);
    EXPECT_FLOAT_EQ(DataManager::TimeCappingAd(), 60);
    EXPECT_EQ(DataManager::TimeLocalNoti(), "24:72:120");
    EXPECT_EQ(DataManager::AdmobBannerIngame(), DataManager::AdmobBanner());
    // A stored zero must count as a value and not as absence, or the read below would return the
    // default of 1.
    DataManager::SetFakeGame(0);
    EXPECT_EQ(store.GetInt("FAKE_GAME", 9), 0);
    EXPECT_EQ(DataManager::FakeGame(), 0);
}

TEST_F(DataManagerTest, OnlyTheMarkedSettersFlush) {
    DataManager::SetNumberRevive(2);
    EXPECT_FALSE(store.HasUnflushedChanges());
    DataManager::SetAppPromotionData("[]");
    EXPECT_FALSE(store.HasUnflushedChanges());
    // The unflushed setter has to come last: a flushing setter after it would save this change too
    // and hide it.
    DataManager::SetDelayAd(1.5f);
    EXPECT_TRUE(store.HasUnflushedChanges());
}

// Every plain property through its own accessors: the key it is stored under, what it reads
// while absent, and whether its setter saves the store. The expected values are the game's
// documented ones, written out here rather than taken from the table, so a wrapper bound to
// the wrong row or a row with a wrong default fails.
TEST_F(DataManagerTest, EveryPropertyKeepsItsKeyDefaultAndFlushRule) {
    // The expected ad unit texts are the struct's own initial values, so these rows hold only
    // while the build's defaults have not been replaced through SetAdDefaults.
    const AdAccountDefaults ad;
    // clang-format off
    const PropertyCase cases[] = {
        Property("AdChildren", "AD_CHILDREN", 0, 5, false, &DataManager::AdChildren, &DataManager::SetAdChildren),
        Property("DelayAd", "DELAY_AD", 0.5f, 1.25f, false, &DataManager::DelayAd, &DataManager::SetDelayAd),
        Property("DelayFullBanner", "DELAY_FULLBANNER", 5.0f, 2.5f, false, &DataManager::DelayFullBanner, &DataManager::SetDelayFullBanner),
        Property("NumberRevive", "REVIVE", 1, 4, true, &DataManager::NumberRevive, &DataManager::SetNumberRevive),
        Property("NumberShowGift", "NUNBER_SHOW_GIFT", 3, 6, true, &DataManager::NumberShowGift, &DataManager::SetNumberShowGift),
        Property("AppPromotionData", "APP_PROMOTION", std::string(), std::string("[1]"), true, &DataManager::AppPromotionData, &DataManager::SetAppPromotionData),
        Property("ShowAd", "ShowAd", 1, 0, true, &DataManager::ShowAd, &DataManager::SetShowAd),
        Property("RemoveAd", "RemoveAd", 0, 1, false, &DataManager::RemoveAd, &DataManager::SetRemoveAd),
        Property("ShowBannerIngame", "ShowBannerIngame", 1, 0, true, &DataManager::ShowBannerIngame, &DataManager::SetShowBannerIngame),
        Property("ShowCross", "SHOW_CROSS", 0, 1, false, &DataManager::ShowCross, &DataManager::SetShowCross),
        Property("PercentShowStart", "PERCENT_SHOW_START", 0.0f, 0.25f, false, &DataManager::PercentShowStart, &DataManager::SetPercentShowStart),
        Property("PercentShowCross", "PERCENT_SHOW_CROSS", 0.0f, 0.75f, false, &DataManager::PercentShowCross, &DataManager::SetPercentShowCross),
        Property("OrvexID", "ORVEX_ID", ad.OrvexID, std::string("o"), false, &DataManager::OrvexID, &DataManager::SetOrvexID),
        Property("AdmobBanner", "ADMOB_BANNER", ad.AdmobBanner, std::string("b"), false, &DataManager::AdmobBanner, &DataManager::SetAdmobBanner),
        Property("AdmobBannerIngame", "ADMOB_BANNER_INGAME", ad.AdmobBanner, std::string("bi"), false, &DataManager::AdmobBannerIngame, &DataManager::SetAdmobBannerIngame),
        Property("AdmobFullBanner", "ADMOB_FULL_BANNER", ad.AdmobFullBanner, std::string("f"), false, &DataManager::AdmobFullBanner, &DataManager::SetAdmobFullBanner),
        Property("AdmobVideo", "ADMOB_VIDEO", ad.AdmobVideo, std::string("v"), false, &DataManager::AdmobVideo, &DataManager::SetAdmobVideo),
        Property("NativeAd", "NATIVE_AD", ad.NativeAd, std::string("n"), false, &DataManager::NativeAd, &DataManager::SetNativeAd),
        Property("MaxRevive", "MaxRevive", 1, 3, false, &DataManager::MaxRevive, &DataManager::SetMaxRevive),
        Property("TimeLocalNoti", "TimeLocalNoti", std::string("24:72:120"), std::string("1:2"), false, &DataManager::TimeLocalNoti, &DataManager::SetTimeLocalNoti),
        Property("CheckShowAd", "CheckShowAd", 1, 0, false, &DataManager::CheckShowAd, &DataManager::SetCheckShowAd),
        Property("NumberSearchDefault", "NUMBER_SEARCH", 2, 7, false, &DataManager::NumberSearchDefault, &DataManager::SetNumberSearchDefault),
        Property("NumberRandomDefault", "NUMBER_RANDOM", 2, 8, false, &DataManager::NumberRandomDefault, &DataManager::SetNumberRandomDefault),
        Property("FakeGame", "FAKE_GAME", 1, 0, false, &DataManager::FakeGame, &DataManager::SetFakeGame),
        Property("LevelShowGift", "LEVEL_SHOW_GIFT", 3, 9, false, &DataManager::LevelShowGift, &DataManager::SetLevelShowGift),
        Property("TimeConfig", "TimeConfig", std::string(), std::string("{}"), false, &DataManager::TimeConfig, &DataManager::SetTimeConfig),
        Property("LevelConfig", "LevelConfig", std::string(), std::string("{\"1\":\"\"}"), false, &DataManager::LevelConfig, &DataManager::SetLevelConfig),
        Property("TimeCappingAd", "AD_CAPPING_TIME", 60.0f, 30.0f, false, &DataManager::TimeCappingAd, &DataManager::SetTimeCappingAd),
        Property("LevelCappingVideo", "AD_CAPPING_LEVEL", std::string(), std::string("{}"), false, &DataManager::LevelCappingVideo, &DataManager::SetLevelCappingVideo),
        Property("FixBug", "FIX_BUG", 1, 0, false, &DataManager::FixBug, &DataManager::SetFixBug),
        Property("TypeCheckAd", "TYPE_CHECK_AD", 0, 2, false, &DataManager::TypeCheckAd, &DataManager::SetTypeCheckAd),
    };
    // clang-format on
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.property);
        // Each row starts from an empty, saved store. Without the flush, changes left by the
        // clearing or by the previous row could make the store look unsaved whatever this setter
        // did.
        store.DeleteAll();
        store.Flush();
        EXPECT_EQ(c.get(), c.absent);
        c.set(c.written);
        EXPECT_TRUE(store.HasKey(c.key));
        EXPECT_EQ(c.get(), c.written);
        // Runs straight after the setter, with only reads between, so the state seen is the one
        // the setter left: saved for a flushing property, unsaved for the rest.
        EXPECT_EQ(store.HasUnflushedChanges(), !c.flushes);
        // The table names the same key for the property.
        bool listed = false;
        // The result stays false when no row carries the property name, so a missing row fails
        // just like a wrong key.
        for (const PrefDef& row : kPreferences)
            if (row.property == c.property) listed = row.key == c.key;
        // The count check that follows adds the three properties tested elsewhere to the 31 cases
        // here. A new row in kPreferences therefore fails this test until it gets a case.
        EXPECT_TRUE(listed);
    }
    // The flags and the date are covered by the tests above; every other row is here.
    EXPECT_EQ(std::size(cases) + 3, kPreferences.size());
}

// A store edited by hand, written by an older build or damaged can hold any number under any
// key. The counts, delays and shares the game computes with come back inside their ranges, and a
// float that is not a number (or a number stored as text) reads as the default.
TEST_F(DataManagerTest, NumbersFromTheStoreComeBackInsideTheirRanges) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    // NaN has no order against any bound, so clamping cannot place it and the default is expected
    // instead. Infinities are ordered and clamp normally: for DELAY_AD, negative infinity reads 0
    // while NaN reads 0.5.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();
    using Get = std::function<engine::PrefsValue()>;
    // Separate wrappers for int and float getters keep the result's type, which must match the
    // type of the expected value for the two to compare equal.
    auto i = [](int (*get)()) -> Get { return [get] { return engine::PrefsValue(get()); }; };
    auto f = [](float (*get)()) -> Get { return [get] { return engine::PrefsValue(get()); }; };
    struct Case {
        const char* key;
        engine::PrefsValue stored;
        Get get;
        engine::PrefsValue read;
    };
    // clang-format off
    const Case cases[] = {
        {"NUMBER_SEARCH",      kIntMax,  i(&DataManager::NumberSearchDefault), kMostCount},
        {"NUMBER_SEARCH",      kIntMin,  i(&DataManager::NumberSearchDefault), 0},
        {"NUMBER_SEARCH",      5,        i(&DataManager::NumberSearchDefault), 5},
        {"NUMBER_RANDOM",      -1,       i(&DataManager::NumberRandomDefault), 0},
        {"NUMBER_RANDOM",      kIntMax,  i(&DataManager::NumberRandomDefault), kMostCount},
        {"REVIVE",             kIntMin,  i(&DataManager::NumberRevive),        0},
        {"REVIVE",             kIntMax,  i(&DataManager::NumberRevive),        kMostCount},
        {"MaxRevive",          -7,       i(&DataManager::MaxRevive),           0},
        {"NUNBER_SHOW_GIFT",   kIntMax,  i(&DataManager::NumberShowGift),      kMostCount},
        {"LEVEL_SHOW_GIFT",    kIntMin,  i(&DataManager::LevelShowGift),       0},
        {"DELAY_AD",           huge,     f(&DataManager::DelayAd),             60.0f},
        {"DELAY_AD",           -inf,     f(&DataManager::DelayAd),             0.0f},
        {"DELAY_AD",           nan,      f(&DataManager::DelayAd),             0.5f},
        {"DELAY_AD",           std::string("nan"), f(&DataManager::DelayAd),   0.5f},
        {"DELAY_AD",           2.5f,     f(&DataManager::DelayAd),             2.5f},
        {"DELAY_FULLBANNER",   inf,      f(&DataManager::DelayFullBanner),     3600.0f},
        {"DELAY_FULLBANNER",   nan,      f(&DataManager::DelayFullBanner),     5.0f},
        {"PERCENT_SHOW_START", 7.0f,     f(&DataManager::PercentShowStart),    1.0f},
        {"PERCENT_SHOW_CROSS", -0.5f,    f(&DataManager::PercentShowCross),    0.0f},
        {"PERCENT_SHOW_CROSS", nan,      f(&DataManager::PercentShowCross),    0.0f},
        {"AD_CAPPING_TIME",    huge,     f(&DataManager::TimeCappingAd),       86400.0f},
        {"AD_CAPPING_TIME",    -1.0f,    f(&DataManager::TimeCappingAd),       0.0f},
        {"AD_CAPPING_TIME",    nan,      f(&DataManager::TimeCappingAd),       60.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Keys repeat across rows, so the row's index is added to tell them apart: "DELAY_AD 12"
        // is the NaN row. The subtraction works only because the loop variable is a reference into
        // the array.
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(&c - cases));
        store.DeleteAll();
        // Writes straight to the store under the value's own type, bypassing the DataManager
        // setters, so any correction seen below happens on reading.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The type is fixed at compile time, so each branch compiles only for the store
                // call that fits it; text falls to the last one.
                if constexpr (std::is_same_v<T, int>)
                    store.SetInt(c.key, v);
                else if constexpr (std::is_same_v<T, float>)
                    store.SetFloat(c.key, v);
                else
                    store.SetString(c.key, v);
            },
            c.stored);
        EXPECT_EQ(c.get(), c.read);
    }
}

// The game's own numbers: a score can only grow from what the store gives it, so a stored score
// outside 0..INT_MAX reads as the nearest end.
TEST_F(DataManagerTest, StoredScoresComeBackInsideTheirRange) {
    struct Case {
        int stored;
        int read;
    };
    // Only the lower end changes a value: the largest int comes back as it is, while the smallest
    // int and -1 both read 0.
    const Case cases[] = {{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
                          {std::numeric_limits<int>::min(), 0},
                          {-1, 0},
                          {1234, 1234}};
    for (const Case& c : cases) {
        for (const StoredNumber& number : {stored::kScore, stored::kHighScore}) {
            SCOPED_TRACE(std::string(number.key) + " " + std::to_string(c.stored));
            store.SetInt(number.key, c.stored);
            EXPECT_EQ(DataManager::ReadNumber(number), c.read);
        }
    }
    // The loop leaves 1234 under both keys, so without this the next read would return that
    // instead of the default.
    store.DeleteAll();
    EXPECT_EQ(DataManager::ReadNumber(stored::kScore), 0);
}

TEST_F(DataManagerTest, FirstReadOfTheLoginDateStoresYesterday) {
    // The first of March makes yesterday cross a month boundary, and 2026 is not a leap year, so
    // the expected day is 28 February.
    engine::WallClock::SetSource([] { return engine::LocalDateTime{2026, 3, 1, 9, 30, 0}; });
    const DateTime first = DataManager::TimeLogin();
    EXPECT_EQ(first.Year, 2026);
    EXPECT_EQ(first.Month, 2);
    EXPECT_EQ(first.Day, 28);
    EXPECT_EQ(store.GetString("TimeLogin"), "02/28/2026");
    // This second read parses the text stored by the first. The pattern holds no time of day, so
    // the result is midnight and not 9:30.
    EXPECT_EQ(DataManager::TimeLogin(), (DateTime{2026, 2, 28, 0, 0, 0}));
}

TEST_F(DataManagerTest, LoginDateParsesOnlyTheExactPattern) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // The first two rows are valid, one of them a real leap day. The others fail for a different
    // reason each: no leading zeros, 29 February in a common year, month 31, year first with
    // dashes, and a letter in the year.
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
    // The hour is dropped on writing, and month and day are padded to two digits, which the parser
    // requires when reading the date back.
    DataManager::SetTimeLogin({2027, 1, 5, 18, 0, 0});
    EXPECT_EQ(store.GetString("TimeLogin"), "01/05/2027");
}

}  // namespace
}  // namespace lumora
