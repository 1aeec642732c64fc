/*
 * Runs the whole pass against a scripted platform and checks what it leaves in the preference
 * store, the Context tables, the log and the hand-offs. A test builds a Rig, sets server or active
 * values, calls Pass and reads the results. PassTable pairs remote keys with the preferences they
 * end up in, and the tests for an empty and a full configuration both walk it. Class statics such
 * as the fetch flag outlive an engine, so a Rig resets them when it is built and again when it
 * goes; tests that need a second pass need a second Rig.
 */
#include "settings/remote_config_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "platform/platform_services.h"
#include "platform/scripted_remote_config.h"
#include "settings/context.h"
#include "settings/data_manager.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

using platform::RemoteValue;

// An engine with the scripted services lent to it and the applier placed in its scene.
struct Rig {
    // Delegates so that the queue has a name while the members are built: the platform needs its
    // poster, and the engine then takes the queue itself.
    Rig() : Rig(std::make_unique<engine::MainThreadQueue>()) {}
    // Members are built in the order they are declared, and that order matters: the platform must
    // take the poster before the engine moves the queue away, and the binding and the lent
    // services need a finished engine. Destruction runs in reverse, so both are gone before the
    // engine is.
    explicit Rig(std::unique_ptr<engine::MainThreadQueue> queue)
        : reset((engine::Statics::ResetAll(), 0)),
          p(platform::MakeScriptedPlatform(queue->Poster(), "")),
          e(engine::EngineConfig{}, std::move(queue)),
          binding(e),
          lent(platform::LendServices(e, p.services)) {
        remote = &e.CreateObject("RemoteConfigController").AddComponent<RemoteConfigController>();
        // The hand-offs capture this Rig by address, so it has to stay where it was built.
        remote->ChooseTileArt = [this] { ++artChoices; };
        remote->ConvertDataToAppData = [this](const std::string& t) { promotions.push_back(t); };
    }
    // Runs before the members are destroyed, so the engine still exists during this reset.
    ~Rig() { engine::Statics::ResetAll(); }

    // Runs the pass of this run to its end.
    void Pass() {
        RemoteConfigController::FetchData();
        // FetchData only starts the fetch. The frame gives the queued answer its turn on the main
        // thread, and the apply step runs with it.
        e.Frame(1.0f / 60);
    }
    // Scans the raw entries instead of reading through DataManager, so a preference nobody wrote
    // shows up as "<absent>" and a table row can expect exactly that.
    engine::PrefsValue Stored(const std::string& key) {
        for (auto& [k, v] : e.Prefs().Entries())
            if (k == key) return v;
        return std::string("<absent>");
    }

    // The value is not used. As the first member, its initialiser makes ResetAll run before the
    // platform and the engine are built.
    int reset;
    platform::ScriptedPlatform p;
    engine::Engine e;
    EngineBinding binding;
    engine::Registration lent;
    RemoteConfigController* remote = nullptr;
    int artChoices = 0;
    std::vector<std::string> promotions;
};

// One row per preference, not per remote key: MaxRevive has two rows because the pass stores it in
// two places.
struct Written {
    const char* remoteKey;
    RemoteValue remote;   // what a full configuration holds
    const char* prefKey;  // where the pass writes it
    engine::PrefsValue withRemote;
    engine::PrefsValue withDefault;
};

const std::vector<Written>& PassTable() {
    // In each row the remote result differs from the default one, so a value the pass failed to
    // carry over shows up. DelayFullBanner and TimeCappingAd hold whole numbers on the remote side
    // and floats in the store, since a float read accepts both. AppPromotion is absent by default
    // because the pass does not store an empty catalogue.
    static const std::vector<Written> table = {
        {"AdChildren", {std::int64_t{1}}, "AD_CHILDREN", 1, 0},
        {"PercentShowStart", {0.25}, "PERCENT_SHOW_START", 0.25f, 0.75f},
        {"PercentShowCross", {0.5}, "PERCENT_SHOW_CROSS", 0.5f, 0.75f},
        {"DelayAd", {1.5}, "DELAY_AD", 1.5f, 0.5f},
        {"AdmobBanner",
         {std::string("b1")},
         "ADMOB_BANNER",
         std::string("b1"),
         std::string("lumora-banner")},
        {"NativeBanner",
         {std::string("n1")},
         "NATIVE_AD",
         std::string("n1"),
         std::string("lumora-native")},
        {"AdmobFullBanner",
         {std::string("f1")},
         "ADMOB_FULL_BANNER",
         std::string("f1"),
         std::string("lumora-interstitial")},
        {"AdmobVideo",
         {std::string("v1")},
         "ADMOB_VIDEO",
         std::string("v1"),
         std::string("lumora-rewarded")},
        {"ShowBannerIngame", {std::int64_t{1}}, "ShowBannerIngame", 1, 0},
        {"DelayFullBanner", {std::int64_t{7}}, "DELAY_FULLBANNER", 7.0f, 15.0f},
        {"ShowCross", {std::int64_t{1}}, "SHOW_CROSS", 1, 0},
        {"NumberSearch", {std::int64_t{5}}, "NUMBER_SEARCH", 5, 2},
        {"NumberRandom", {std::int64_t{6}}, "NUMBER_RANDOM", 6, 2},
        {"FakeGame", {std::int64_t{0}}, "FAKE_GAME", 0, 1},
        {"TimeConfig",
         {std::string(R"({"0":30,"4":45.5})")},
         "TimeConfig",
         std::string(R"({"0":30,"4":45.5})"),
         std::string()},
        {"LevelConfig",
         {std::string(R"({"0":"60:8:8","9":"200:10:10"})")},
         "LevelConfig",
         std::string(R"({"0":"60:8:8","9":"200:10:10"})"),
         std::string()},
        {"TimeCappingAd", {std::int64_t{90}}, "AD_CAPPING_TIME", 90.0f, 60.0f},
        {"LevelCappingVideo",
         {std::string(R"({"5":2})")},
         "AD_CAPPING_LEVEL",
         std::string(R"({"5":2})"),
         std::string()},
        {"LevelShowGift", {std::int64_t{4}}, "LEVEL_SHOW_GIFT", 4, 3},
        {"FixBug", {std::int64_t{0}}, "FIX_BUG", 0, 1},
        {"MaxRevive", {std::int64_t{3}}, "REVIVE", 3, 1},
        {"MaxRevive", {std::int64_t{3}}, "MaxRevive", 3, 1},
        {"NumberShowGift", {std::int64_t{8}}, "NUNBER_SHOW_GIFT", 8, 3},
        {"AppPromotion",
         {std::string(R"([{"name":"A"}])")},
         "APP_PROMOTION",
         std::string(R"([{"name":"A"}])"),
         std::string("<absent>")},
    };
    return table;
}

TEST(RemoteConfigControllerTest, AnEmptyConfigurationWritesEveryDefault) {
    Rig rig;
    rig.p.remoteConfig->SetFetchFails(true);  // first start without network, nothing earlier
    rig.Pass();
    for (const Written& w : PassTable()) {
        SCOPED_TRACE(w.prefKey);
        EXPECT_EQ(rig.Stored(w.prefKey), w.withDefault);
    }
    // The four defaults of the pass that differ from the store's now read through the facade;
    // the art set stays the store's.
    EXPECT_EQ(DataManager::FakeGame(), 1);
    EXPECT_EQ(DataManager::PercentShowStart(), 0.75f);
    EXPECT_EQ(DataManager::ShowBannerIngame(), 0);
    // With no table text to build from, the level list stays empty and the capping read answers 3.
    EXPECT_TRUE(Context::listLevelConfig.empty());
    EXPECT_EQ(Context::GetLevelCapping(), 3);
    // A failed fetch still runs the apply step to its end, the art choice included.
    EXPECT_EQ(rig.artChoices, 1);
    EXPECT_TRUE(rig.promotions.empty());
    EXPECT_EQ(RemoteConfigController::LastFetch(), RemoteConfigController::FetchState::Failed);
}

TEST(RemoteConfigControllerTest, AFullConfigurationWritesEveryValueAndBuildsTheTables) {
    Rig rig;
    // The two MaxRevive rows set the same remote key, so they must hold the same value.
    for (const Written& w : PassTable()) rig.p.remoteConfig->SetServerValue(w.remoteKey, w.remote);
    // Empties the log so that the checks below see only lines written by the pass.
    engine::Log::Clear();
    rig.Pass();
    // The log tells what happened in words, without markup, and leaves the catalogue's text to
    // the catalogue.
    EXPECT_TRUE(engine::Log::Contains("Fetch Completed"));
    EXPECT_FALSE(engine::Log::Contains("<color"));
    EXPECT_FALSE(engine::Log::Contains(R"([{"name":"A"}])"));
    for (const Written& w : PassTable()) {
        SCOPED_TRACE(w.prefKey);
        EXPECT_EQ(rig.Stored(w.prefKey), w.withRemote);
    }
    EXPECT_EQ(Context::listLevelConfig, (std::vector<int>{0, 9}));
    EXPECT_EQ(Context::GetLevelConfig(9), "200:10:10");
    EXPECT_EQ(Context::listLevelAd, (std::vector<int>{5}));
    // These are the times, not the level numbers: the text lists 30 for level 0 and 45.5 for level
    // 4.
    EXPECT_EQ(Context::listTime, (std::vector<float>{30, 45.5f}));
    EXPECT_EQ(rig.promotions, (std::vector<std::string>{R"([{"name":"A"}])"}));
    EXPECT_EQ(RemoteConfigController::LastFetch(), RemoteConfigController::FetchState::Ok);
    // Once per run: a second request fetches nothing more.
    RemoteConfigController::FetchData();
    // Gives a second fetch, had one been started, the chance to finish before the count is read.
    rig.e.Frame(1.0f / 60);
    EXPECT_EQ(rig.p.remoteConfig->FetchCount(), 1);
    EXPECT_EQ(rig.p.remoteConfig->LastCacheSeconds(), 60);
}

// The art set an install plays with changes only when the configuration names one.
TEST(RemoteConfigControllerTest, TheArtSetMovesOnlyWhenTheConfigurationNamesOne) {
    struct Case {
        const char* what;
        int stored;
        std::optional<platform::RemoteValue> remote;
        int chosen;
    };
    // In the third row the key holds the text "0", which is no integer, so the read falls back to
    // the stored 1 just as it does for an absent key.
    const Case cases[] = {
        {"first run, no key", 1, std::nullopt, 1},
        {"the operator chose the monsters once, no key now", 0, std::nullopt, 0},
        {"a key of another kind", 1, platform::RemoteValue{std::string("0")}, 1},
        {"the key names the monsters", 1, platform::RemoteValue{std::int64_t{0}}, 0},
        {"the key names the Lumora set", 0, platform::RemoteValue{std::int64_t{1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // Has to come after the Rig, whose engine holds the preferences, and before the pass,
        // which uses the stored set as its default.
        DataManager::SetFakeGame(c.stored);
        if (c.remote) rig.p.remoteConfig->SetServerValue("FakeGame", *c.remote);
        rig.Pass();
        EXPECT_EQ(DataManager::FakeGame(), c.chosen);
        EXPECT_EQ(rig.artChoices, 1);
    }
}

TEST(RemoteConfigControllerTest, AFailedFetchKeepsTheEarlierActivation) {
    Rig rig;
    // Stands for a configuration activated by an earlier run. The server's 0 is never activated,
    // because FetchCompleted calls Activate only for a successful result.
    rig.p.remoteConfig->SetActive({{"FakeGame", {std::int64_t{1}}}});
    rig.p.remoteConfig->SetServerValue("FakeGame", {std::int64_t{0}});
    rig.p.remoteConfig->SetFetchFails(true);
    rig.Pass();
    EXPECT_EQ(DataManager::FakeGame(), 1);
}

TEST(RemoteConfigControllerTest, ATableTextThatIsNotAnObjectLeavesThatTableAndTheRestRuns) {
    Rig rig;
    // Filled before the pass, so a table left alone can be told from one that was emptied.
    Context::SetLevelCappingAd({{"2", "1"}});
    // Valid JSON but no object, while the time table's text below is not JSON at all: the two ways
    // a table is refused, each with its own warning.
    rig.p.remoteConfig->SetServerValue("LevelCappingVideo", {std::string("[1,2]")});
    rig.p.remoteConfig->SetServerValue("TimeConfig", {std::string("{not json")});
    rig.p.remoteConfig->SetServerValue("LevelConfig", {std::string(R"({"0":"60:8:8"})")});
    rig.p.remoteConfig->SetServerValue("NumberShowGift", {std::int64_t{9}});
    rig.Pass();
    EXPECT_EQ(Context::listLevelAd, (std::vector<int>{2}));  // as it was
    EXPECT_EQ(Context::levelCapping, (std::vector<int>{1}));
    EXPECT_TRUE(Context::listLevel.empty());
    // Level 3 has no entry of its own, so the answer is the text listed for level 0. The level
    // table was built although the other two were refused.
    EXPECT_EQ(Context::GetLevelConfig(3), "60:8:8");
    EXPECT_EQ(DataManager::MaxRevive(), 1);
    EXPECT_EQ(DataManager::NumberShowGift(), 9);
    EXPECT_EQ(rig.artChoices, 1);
    // The wording comes from the check that runs before the values are written; ParseTableText
    // itself refuses without logging.
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning,
                              "LevelCappingVideo: not a JSON object; the table is not rebuilt"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                      "TimeConfig: not JSON; the table is not rebuilt"));
}

TEST(RemoteConfigControllerTest, ValuesOfTheWrongKindOrTooLargeReadAsTheDefault) {
    Rig rig;
    // Fills the active configuration directly, so the getters can be tried without a fetch.
    rig.p.remoteConfig->SetActive({
        {"Big", {std::int64_t{1} << 40}},
        {"Text", {std::string("12")}},
        {"Float", {2.5}},
        {"Flag", {true}},
        {"Huge", {1e300}},
        {"Int", {std::int64_t{-7}}},
    });
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // The defaults passed below are 4, 0.5 and "d", and no read converts between kinds: "12" is
    // not parsed, 2.5 is not cut to 2, and true is not 1. Big is too large for an int but, as a
    // power of two, exact as a float; Huge exceeds the float range.
    const Case cases[] = {
        {"Big", 4, static_cast<float>(std::int64_t{1} << 40), "d"},
        {"Text", 4, 0.5f, "12"},
        {"Float", 4, 2.5f, "d"},
        {"Flag", 4, 0.5f, "d"},
        {"Huge", 4, 0.5f, "d"},
        {"Int", -7, -7.0f, "d"},
        {"Missing", 4, 0.5f, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RemoteConfigController::GetIntValue(c.key, 4), c.asInt);
        EXPECT_EQ(RemoteConfigController::GetFloatValue(c.key, 0.5f), c.asFloat);
        EXPECT_EQ(RemoteConfigController::GetStringValue(c.key, "d"), c.asString);
    }
    // Comes from the string read of the absent key. The integer and float reads fall back without
    // logging, and so does a string read of another kind.
    EXPECT_EQ(engine::Log::Last(1).front().text, "NO Key:Missing");
}

// A value of the wrong kind still takes the default, and the operator hears of it once, in the
// checker's words, naming the key and what it expected.
TEST(RemoteConfigControllerTest, AValueOfTheWrongKindTakesTheDefaultWithOneWarning) {
    Rig rig;
    rig.p.remoteConfig->SetServerValue("NumberSearch", {std::string("5")});
    rig.p.remoteConfig->SetServerValue("MaxRevive", {3.5});
    rig.p.remoteConfig->SetServerValue("NumberRandom", {std::int64_t{4}});
    engine::Log::Clear();
    rig.Pass();
    EXPECT_EQ(DataManager::NumberSearchDefault(), 2);
    EXPECT_EQ(DataManager::MaxRevive(), 1);
    // The same remote key feeds this preference too, so the bad 3.5 must leave the default in
    // both.
    EXPECT_EQ(DataManager::NumberRevive(), 1);
    EXPECT_EQ(DataManager::NumberRandomDefault(), 4);
    std::vector<std::string> warnings;
    // Takes the last 400 lines, which has to cover the whole pass. Comparing the full list of
    // warnings shows that a bad value is reported once, not again by the getter that falls back.
    for (const auto& line : engine::Log::Last(400))
        if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            R"(NumberSearch: expected a whole number, got "5"; the game uses 2)",
                            "MaxRevive: expected a whole number, got 3.5; the game uses 1"}));
}

TEST(RemoteConfigControllerTest, TableTextsKeepTheirMemberOrderAndValueTexts) {
    Context::TableMembers members;
    ASSERT_TRUE(ParseTableText(R"({"9":"a","0":2,"x":2.5,"1":{"y":1}})", members));
    // Sorted by name the order would be 0, 1, 9, x, so this also pins the listed order. The text a
    // loses its quotes, while 2.5 and the inner object keep their JSON form.
    EXPECT_EQ(members,
              (Context::TableMembers{{"9", "a"}, {"0", "2"}, {"x", "2.5"}, {"1", R"({"y":1})"}}));
    // The fourth text is a JSON string whose content looks like an object; it is not parsed a
    // second time. The last breaks off after the colon.
    for (const char* bad : {"", "[]", "3", "\"{}\"", "{\"a\":"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseTableText(bad, members));
    }
}

TEST(RemoteConfigControllerTest, ATableNestedTooDeepIsRefusedNotWrittenOut) {
    // Deep enough to overflow the stack when its value is written back out as text.
    const std::string deep = "{\"0\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    Context::TableMembers members;
    // The depth is tested on the raw text, so this one is refused before it is parsed.
    EXPECT_FALSE(ParseTableText(deep, members));
    // 99 arrays inside the outer object make 100 levels, which are still accepted.
    const std::string fits = "{\"0\":" + std::string(99, '[') + std::string(99, ']') + "}";
    ASSERT_TRUE(ParseTableText(fits, members));
    // Cuts the five characters before the value and the closing brace, six in all, which leaves
    // the 198 brackets: the value must come back unchanged.
    EXPECT_EQ(members.front().second, fits.substr(5, fits.size() - 6));
}

}  // namespace
}  // namespace lumora
