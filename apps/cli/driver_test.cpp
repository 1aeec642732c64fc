#include "driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "play/manager_controller.h"
#include "settings/context.h"
#ifdef LUMORA_DESKTOP_PLATFORM
#include "platform/desktop_test_images.h"
#include "platform/desktop_test_server.h"
#endif

namespace lumora {
namespace {

using json = nlohmann::json;

class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() /
            ("lumora-driver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DriverOptions options;
        options.dataDir = dir.string();
        options.seed = 11;
        driver = std::make_unique<Driver>(options);
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(dir);
    }

    json Run(const std::string& line) {
        const json answer = json::parse(driver->Execute(line));
        EXPECT_TRUE(answer.at("ok").get<bool>()) << line << " -> " << answer.dump();
        return answer;
    }

    // Taps the first joinable pair of the board, as a player who spots it would.
    bool TapAPair() {
        ManagerController& mc = *ManagerController::Ins;
        if (!mc.CheckCanEat()) return false;
        const Point a = mc.Hint1->P;
        const Point b = mc.Hint2->P;
        Run("tap-cell " + std::to_string(a.Row) + " " + std::to_string(a.Col));
        Run("tap-cell " + std::to_string(b.Row) + " " + std::to_string(b.Col));
        return true;
    }

    std::filesystem::path dir;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverTest, StartsOnTheHomePageAndRejectsBadCommands) {
    EXPECT_EQ(Run("state").at("page"), "home");
    for (const char* bad :
         {"jump", "frames -1", "frames x", "tap 1", "tap-cell 99 99", "pref-set k bool 1",
          "pref-set k int 1.5", "call Nope", "click Nope", "app-pause maybe", "wait 1.5x",
          "wait 1e60", "tap 0 1e-60", "pref-set k float nan", "click \xff\xfe"}) {
        const json answer = json::parse(driver->Execute(bad));
        EXPECT_FALSE(answer.at("ok").get<bool>()) << bad;
        EXPECT_TRUE(answer.contains("error")) << bad;
    }
}

// The answers to malformed commands are part of the protocol: scripts match on them.
TEST_F(DriverTest, AnswersMalformedCommandsWithTheirUsage) {
    const std::pair<const char*, const char*> cases[] = {
        {"", R"({"ok":false,"error":"empty command"})"},
        {"jump", R"({"ok":false,"error":"unknown command: jump"})"},
        {"frames", R"({"ok":false,"error":"usage: frames N"})"},
        {"frames 1 2", R"({"ok":false,"error":"usage: frames N"})"},
        {"frames +3", R"({"ok":false,"error":"usage: frames N"})"},
        {"wait -1", R"({"ok":false,"error":"usage: wait S"})"},
        {"wait 1e-50", R"({"ok":false,"error":"usage: wait S"})"},
        {"tap 1 y", R"({"ok":false,"error":"usage: tap X Y"})"},
        {"tap-cell 1", R"({"ok":false,"error":"usage: tap-cell R C"})"},
        {"tap-cell 99 99", R"({"ok":false,"error":"cell outside the board"})"},
        {"click", R"({"ok":false,"error":"usage: click NAME"})"},
        {"call Nope", R"({"ok":false,"error":"no handler named Nope"})"},
        {"pref-set k", R"({"ok":false,"error":"usage: pref-set KEY int|float|string VALUE"})"},
        {"pref-set k int 1 2", R"({"ok":false,"error":"not a 32-bit integer"})"},
        {"pref-set k int 2147483648", R"({"ok":false,"error":"not a 32-bit integer"})"},
        {"pref-set k float nan", R"({"ok":false,"error":"not a number"})"},
        {"pref-set k float 1,5", R"({"ok":false,"error":"not a number"})"},
        {"pref-set k bool 1", R"({"ok":false,"error":"type must be int, float or string"})"},
        {"app-focus", R"({"ok":false,"error":"usage: app-focus true|false"})"},
        {"app-pause maybe", R"({"ok":false,"error":"usage: app-pause true|false"})"},
        {"log 1 2", R"({"ok":false,"error":"usage: log N"})"},
        {"frames 0", R"({"ok":true,"frames":0})"},
        {"pref-set s string hello   there", R"({"ok":true})"},
        {"call ButtonPauseClick", R"({"ok":true})"},
    };
    for (const auto& [line, answer] : cases) EXPECT_EQ(driver->Execute(line), answer) << line;
    EXPECT_EQ(Run("prefs").at("prefs").at("s"), "hello   there");
}

// A name an error quotes is cut short: a line of megabytes gets an answer of a line.
TEST_F(DriverTest, QuotesAtMostTheStartOfALongName) {
    const std::string name(8 << 20, 'x');
    const std::string cut = std::string(64, 'x') + "...";
    EXPECT_EQ(driver->Execute(name), R"({"ok":false,"error":"unknown command: )" + cut + "\"}");
    EXPECT_EQ(driver->Execute("call " + name),
              R"({"ok":false,"error":"no handler named )" + cut + "\"}");
    // A character is never split: after one letter, 15 four-byte ones fit in 64 bytes.
    std::string name2 = "a";
    for (int i = 0; i < 40; ++i) name2 += "\xF0\x9F\x90\xB1";
    EXPECT_EQ(json::parse(driver->Execute(name2)).at("error"),
              "unknown command: " + name2.substr(0, 61) + "...");
}

// Commands and stored strings are bytes from outside: whatever they hold, each answer is one
// line of valid JSON, and what was stored is shown with U+FFFD where its bytes were broken,
// this run and every later one.
TEST_F(DriverTest, AnswersBytesThatAreNotUtf8WithOneLineOfValidJson) {
    const std::string broken[] = {
        "\xFF",         "a\xC3",   "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xF0\x9F\x90", "\x80\xBF"};
    auto answerOf = [this](const std::string& line) {
        const std::string answer = driver->Execute(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << line;
        json parsed;
        EXPECT_NO_THROW(parsed = json::parse(answer)) << line;  // the parser rejects bad UTF-8
        return parsed;
    };
    int n = 0;
    for (const std::string& bytes : broken) {
        for (const std::string& command :
             {bytes, "click " + bytes, "call " + bytes, "frames " + bytes,
              "ad-fill primary " + bytes + " on", "clock-set " + bytes, "log " + bytes,
              "tap " + bytes + " 1"})
            EXPECT_FALSE(answerOf(command).value("ok", true)) << command;
        // An unknown key name only lets a frame pass.
        EXPECT_EQ(answerOf("key " + bytes).value("did", ""), "none");
        const std::string key = "Stored" + std::to_string(n++) + bytes;
        EXPECT_TRUE(answerOf("pref-set " + key + " string x" + bytes + "y").value("ok", false));
    }
    // The stored strings come back from the file at the next start.
    Run("restart");
    for (const char* command : {"prefs", "log 400", "state", "promo", "remote", "buttons"})
        EXPECT_TRUE(answerOf(command).value("ok", false)) << command;
    const json prefs = answerOf("prefs").at("prefs");
    EXPECT_EQ(prefs.at("Stored0\xEF\xBF\xBD"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(prefs.at("Stored1a\xEF\xBF\xBD"), "xa\xEF\xBF\xBDy");
}

TEST_F(DriverTest, PlaysALevelToAWinByTaps) {
    Run("pref-set ShowTUT int 1");
    Run("click ButtonHomePlayClick");
    Run("wait 0.5");
    json state = Run("state");
    EXPECT_EQ(state.at("page"), "game");
    EXPECT_EQ(state.at("numItem"), 36);
    for (int guard = 0; guard < 100 && Run("state").at("numItem").get<int>() > 0; ++guard) {
        TapAPair();
        Run("wait 0.6");
    }
    Run("wait 1");
    state = Run("state");
    EXPECT_EQ(state.at("numItem"), 0);
    EXPECT_EQ(state.at("overlay"), "Complete");
    EXPECT_GT(state.at("score").get<int>(), 0);
    const json prefs = Run("prefs").at("prefs");
    EXPECT_EQ(prefs.at("curLevel"), 0);  // the won level, with no board
    EXPECT_EQ(prefs.at("matrix"), "");
    const json sounds = Run("sounds").at("sounds");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "good"), sounds.end());
    const json events = Run("events").at("events");
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0], json({{"name", "Level_Start"}, {"params", {{"level", 0}}}}));
    EXPECT_EQ(events[1].at("name"), "Level_End");
    EXPECT_EQ(events[1].at("params").at("level"), 0);
    EXPECT_EQ(events[1].at("params").at("result"), "win");
    EXPECT_GT(events[1].at("params").at("time").get<int>(), 0);
    EXPECT_TRUE(Run("events").at("events").empty());  // each event is told once
}

TEST_F(DriverTest, WaitingOutTheClockLosesAndResetsTheSavedLevel) {
    Run("pref-set ShowTUT int 1");
    Run("pref-set REVIVE int 0");
    Run("call ButtonHomePlayClick");
    Run("call ButtonNextClick");  // play from the second level, so the loss visibly resets it
    Run("wait 1");
    EXPECT_EQ(Run("state").at("level"), 1);
    Run("wait 61");
    const json state = Run("state");
    EXPECT_EQ(state.at("overlay"), "Gameover");
    EXPECT_EQ(state.at("level"), 0);
    const json events = Run("events").at("events");
    ASSERT_EQ(events.size(), 3u) << events.dump();
    EXPECT_EQ(events[1], json({{"name", "Level_Start"}, {"params", {{"level", 1}}}}));
    const json& end = events[2];
    EXPECT_EQ(end.at("params"),
              json({{"level", 1}, {"result", "lose"}, {"time", end["params"]["time"]}}));
    EXPECT_GE(end["params"]["time"].get<int>(), 60);
    EXPECT_LE(end["params"]["time"].get<int>(), 61);
    const json prefs = Run("prefs").at("prefs");
    EXPECT_EQ(prefs.at("curLevel"), 0);
    EXPECT_EQ(prefs.at("matrix"), "");
}

TEST_F(DriverTest, ARestartContinuesTheLevelSavedOnPause) {
    Run("pref-set ShowTUT int 1");
    Run("call ButtonHomePlayClick");
    Run("wait 1");
    TapAPair();
    Run("wait 1");
    const json before = Run("state");
    Run("app-pause true");
    Run("restart");
    EXPECT_EQ(Run("state").at("page"), "home");
    Run("click ButtonHomeContinueClick");
    Run("wait 1");
    const json after = Run("state");
    EXPECT_EQ(after.at("board"), before.at("board"));
    EXPECT_EQ(after.at("numItem"), 34);
    EXPECT_EQ(after.at("score"), before.at("score"));
    EXPECT_TRUE(after.at("isPlay").get<bool>());
}

// The sound switch silences every clip the game plays (music, effects, button clicks, pop-up
// sounds), and the next start remembers it; switching back brings the sounds back.
TEST_F(DriverTest, TheSoundSwitchSilencesEveryClipAndIsKeptAcrossARestart) {
    Run("pref-set ShowTUT int 1");
    ASSERT_FALSE(Run("sounds").at("sounds").empty());  // the music started with the scene
    Run("click ButtonSoundClick");
    EXPECT_EQ(Run("prefs").at("prefs").at("IsSoundOn"), 0);
    auto playSome = [&] {
        Run("click ButtonHomePlayClick");
        Run("wait 1");
        TapAPair();
        Run("wait 1");
        Run("click ButtonSearchClick");
        Run("click ButtonSwapClick");
        Run("wait 1");
        Run("click ButtonPauseClick");
        Run("wait 1");
        Run("click ButtonHomeClick");
        Run("wait 1");
    };
    Run("sounds");
    playSome();
    EXPECT_EQ(Run("sounds").at("sounds"), json::array());

    Run("restart");
    EXPECT_EQ(Run("state").at("page"), "home");
    EXPECT_EQ(Run("sounds").at("sounds"), json::array());
    playSome();
    EXPECT_EQ(Run("sounds").at("sounds"), json::array());

    Run("click ButtonSoundClick");
    Run("sounds");
    playSome();
    const json heard = Run("sounds").at("sounds");
    for (const char* clip : {"click", "good", "popup"})
        EXPECT_NE(std::find(heard.begin(), heard.end(), clip), heard.end()) << clip;
}

// The keyboard through the driver: each key answers what it did and where the cursor and the
// focus are, and its press lands as a tap would.
TEST_F(DriverTest, KeysPlayAsTheDesktopKeyboardDoes) {
    Run("pref-set ShowTUT int 1");
    Run("wait 1");
    json answer = Run("key Tab");
    EXPECT_EQ(answer.at("did"), "focus");
    EXPECT_TRUE(answer.at("focus").is_string());
    EXPECT_EQ(Run("key Q").at("did"), "none");
    Run("call ButtonHomePlayClick");
    Run("wait 1");
    answer = Run("key Down");
    EXPECT_EQ(answer.at("cursor"), json::array({1, 1}));
    EXPECT_EQ(answer.at("focus"), nullptr);
    EXPECT_EQ(Run("key Enter").at("did"), "press");
    EXPECT_EQ(Run("state").at("selected"), json::array({1, 1}));
    const json bad = json::parse(driver->Execute("key"));
    EXPECT_EQ(bad, json::parse(R"({"ok":false,"error":"usage: key NAME"})"));
}

// A second click while the home page fades out is refused, so the game page stays on and its
// revive offer can be answered; the play flag follows the overlay.
TEST_F(DriverTest, ASecondClickOnPlayWhileTheHomePageLeavesIsRefused) {
    Run("pref-set ShowTUT int 1");
    Run("click ButtonHomePlayClick");
    Run("frames 6");
    const json second = json::parse(driver->Execute("click ButtonHomePlayClick"));
    EXPECT_FALSE(second.at("ok").get<bool>());
    Run("wait 1");
    json state = Run("state");
    EXPECT_EQ(state.at("page"), "game");
    EXPECT_TRUE(state.at("isPlaying").get<bool>());
    Run("wait 60");
    state = Run("state");
    EXPECT_EQ(state.at("overlay"), "Continue");
    EXPECT_FALSE(state.at("isPlaying").get<bool>());
    Run("click ButtonNoRevive");
    Run("wait 1");
    EXPECT_EQ(Run("state").at("overlay"), "Gameover");
}

// The same seed and the same taps deal, join and shuffle the same boards whatever the frame
// rate: pictures (lightning jitter, flights, sparks, flashes) draw from their own stream, so
// the number of frames they were drawn in cannot move the deal.
TEST(DriverFrameRateTest, TheSameScriptGivesTheSameBoardsAtThirtyAndSixtyFramesASecond) {
    auto play = [](float dt) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() /
            ("lumora-driver-rate-" + std::to_string(static_cast<int>(1 / dt)));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::vector<json> boards;
        {
            DriverOptions options;
            options.dataDir = dir.string();
            options.seed = 5;
            options.dt = dt;
            Driver driver(options);
            auto run = [&](const std::string& line) {
                const json answer = json::parse(driver.Execute(line));
                EXPECT_TRUE(answer.at("ok").get<bool>()) << line << " -> " << answer.dump();
                return answer;
            };
            run("pref-set ShowTUT int 1");
            run("call ButtonHomePlayClick");
            run("wait 1");
            boards.push_back(run("state").at("board"));
            // Matches, each followed by long enough for the slide and the bolt to finish
            // (drawn every frame: 30 or 60 times a second), then a shuffle, then more matches.
            for (int step = 0; step < 8; ++step) {
                if (step == 4) {
                    run("call ButtonSwapClick");
                    run("wait 1");
                    boards.push_back(run("state").at("board"));
                }
                ManagerController& mc = *ManagerController::Ins;
                if (!mc.CheckCanEat()) break;
                const Point a = mc.Hint1->P;
                const Point b = mc.Hint2->P;
                mc.RemoveHint();
                run("tap-cell " + std::to_string(a.Row) + " " + std::to_string(a.Col));
                run("tap-cell " + std::to_string(b.Row) + " " + std::to_string(b.Col));
                run("wait 1.5");
                boards.push_back(run("state").at("board"));
            }
        }
        std::filesystem::remove_all(dir);
        return boards;
    };
    const std::vector<json> at60 = play(1.0f / 60.0f);
    const std::vector<json> at30 = play(1.0f / 30.0f);
    ASSERT_EQ(at60.size(), 10u);  // the first board, eight matches and one shuffle
    ASSERT_EQ(at30.size(), at60.size());
    for (std::size_t i = 0; i < at60.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at30[i], at60[i]);
    }
    EXPECT_NE(at60[4], at60[5]) << "the shuffle changed nothing";
}

TEST_F(DriverTest, APopupShowsInTheStateAndItsButtonsAreClickedByFieldName) {
    // At the window size of the desktop game, where the buttons must stay big enough to hit.
    driver.reset();
    DriverOptions options;
    options.dataDir = dir.string();
    options.screenWidth = 540;
    options.screenHeight = 960;
    options.ads = "off";
    driver = std::make_unique<Driver>(options);
    json s = Run("state");
    EXPECT_TRUE(s.at("popup").is_null());
    EXPECT_EQ(s.at("popups"), 0);

    Run("call ButtonReviveAd");  // no ad network in this run: the player is told so
    Run("wait 1");
    s = Run("state");
    EXPECT_EQ(s.at("popup"), json::parse(R"({"title":"Notice",
        "message":"Video not available now. Wait a second and Try again!",
        "buttons":["buttonYes"]})"));
    EXPECT_EQ(s.at("popups"), 1);
    bool listed = false;
    const json buttons = Run("buttons");
    for (const json& b : buttons.at("buttons")) {
        const float x = b.at("x").get<float>() + b.at("w").get<float>() / 2;
        const float y = b.at("y").get<float>() + b.at("h").get<float>() / 2;
        if (b.at("name") == "ButtonHomePlayClick") {
            // The home page lies under the popup's backdrop: a tap on Play reaches nothing, and
            // the list says so.
            EXPECT_FALSE(b.at("reachable").get<bool>());
            Run("tap " + std::to_string(x) + " " + std::to_string(y));
            EXPECT_EQ(Run("state").at("page"), "home");
        }
        if (b.at("name") != "buttonYes") continue;
        listed = true;
        EXPECT_TRUE(b.at("reachable").get<bool>());
        EXPECT_GE(b.at("h").get<float>(), 44.0f);
    }
    EXPECT_TRUE(listed);

    Run("click buttonYes");
    s = Run("state");
    EXPECT_TRUE(s.at("popup").is_null());
    EXPECT_EQ(s.at("popups"), 0);
    EXPECT_EQ(json::parse(driver->Execute("click buttonYes")).at("ok"), false);
}

// A side file of the store that cannot be made (here a folder in its place; a full disk or a
// read-only folder do the same): the saved game still shows and plays, the player is told once
// that nothing is saved, every command that saves says it failed, and saving resumes by itself.
TEST_F(DriverTest, AStoreThatCannotBeWrittenIsReadToldOnceAndReportedByEverySave) {
    Run("pref-set HighScore int 1234");
    Run("pref-set curLevel int 2");
    driver.reset();
    const std::filesystem::path wal = dir / "prefs.db-wal";
    std::filesystem::create_directory(wal);
    DriverOptions options;
    options.dataDir = dir.string();
    options.seed = 11;
    driver = std::make_unique<Driver>(options);

    json s = Run("state");
    EXPECT_EQ(s.at("highScore"), 1234);
    EXPECT_EQ(s.at("popup"), json::parse(R"({"title":"Notice",
        "message":"Your progress cannot be saved right now; the game will keep trying.",
        "buttons":["buttonYes"]})"));
    bool canContinue = false;
    const json buttons = Run("buttons");
    for (const json& b : buttons.at("buttons"))
        canContinue = canContinue || b.at("name").get<std::string>() == "ButtonHomeContinueClick";
    EXPECT_TRUE(canContinue);

    const char* notSaved =
        R"({"ok":false,"error":"the preference store could not be saved; see the log"})";
    EXPECT_EQ(driver->Execute("pref-set later int 1"), notSaved);
    EXPECT_EQ(driver->Execute("app-pause true"), notSaved);
    EXPECT_EQ(Run("app-pause false"), json::parse(R"({"ok":true})"));
    Run("wait 1");  // the popup takes clicks once it has opened
    Run("click buttonYes");
    EXPECT_EQ(driver->Execute("pref-set later int 2"), notSaved);
    Run("wait 1");
    EXPECT_TRUE(Run("state").at("popup").is_null());  // told once, not at every failed save

    std::filesystem::remove(wal);
    Run("pref-set later int 3");
    Run("app-pause true");
    Run("restart");
    const json prefs = Run("prefs").at("prefs");
    EXPECT_EQ(prefs.at("later"), 3);
    EXPECT_EQ(prefs.at("HighScore"), 1234);
    EXPECT_TRUE(Run("state").at("popup").is_null());
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST(DriverNetworkTest, TheNetworkOptionIsWhatTheGameSees) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "lumora-driver-network";
    const struct {
        const char* network;
        bool hasNetwork;
    } cases[] = {{"lan", true}, {"carrier", false}, {"none", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DriverOptions options;
        options.dataDir = dir.string();
        options.network = c.network;
        Driver driver(options);
        EXPECT_EQ(Context::HasNetwork(), c.hasNetwork);
        const json remote = json::parse(driver.Execute("remote"));
        EXPECT_EQ(remote.at("fetch"), "none");  // no source, nothing earlier
        EXPECT_EQ(remote.at("source"), "");
    }
    EXPECT_FALSE(ParseReachability("wifi"));
    std::filesystem::remove_all(dir);
}

// Rewarded videos end to end through the scripted ad networks: the revive offer, closing a
// video early, and the hint button with no hints left.
class DriverVideoTest : public DriverTest {
  protected:
    // Starts level 1 past the tutorial, once the home page has asked for the first ads, and
    // waits for its time to run out.
    void StartLevel() {
        Run("wait 2");
        ASSERT_TRUE(Run("ads").at("primary").at("rewarded").at("loaded").get<bool>());
        Run("pref-set ShowTUT int 1");
        Run("call ButtonHomePlayClick");
    }
    void RunOutOfTime() {
        StartLevel();
        for (int i = 0; i < 60 && Run("state").at("overlay") != "Continue"; ++i) Run("wait 5");
        ASSERT_EQ(Run("state").at("overlay"), "Continue");
        Run("events");  // forget what start-up reported
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        const json events = Run("events");
        for (const json& e : events.at("events")) names.push_back(e.at("name"));
        return names;
    }
};

TEST_F(DriverVideoTest, AFinishedVideoRevivesWithMoreTime) {
    RunOutOfTime();
    const float limit = Run("state").at("maxTime").get<float>();
    EXPECT_GE(Run("state").at("curTime").get<float>(), limit);
    Run("ad-result finished");
    Run("call ButtonReviveAd");
    Run("wait 1");
    const json s = Run("state");
    EXPECT_EQ(s.at("overlay"), "none");
    EXPECT_TRUE(s.at("isPlaying").get<bool>());
    EXPECT_LT(s.at("curTime").get<float>(), limit - 10);  // the clock counts up to the limit
    EXPECT_TRUE(s.at("popup").is_null());
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"Show_Video_Continue", "Video_End", "Level_Revive"}));
    EXPECT_EQ(Run("ads").at("primary").at("rewarded").at("shows"), 1);
}

TEST_F(DriverVideoTest, ClosingTheVideoEarlyShowsTheNoticeAndDoesNotRevive) {
    RunOutOfTime();
    Run("ad-result close-early");
    Run("call ButtonReviveAd");
    Run("frames 2");
    EXPECT_EQ(Run("ads").at("onScreen"), "rewarded");
    Run("wait 30");  // however long it stays up, nothing is paid before it ends
    EXPECT_EQ(Run("state").at("overlay"), "Continue");
    Run("ad-close");
    Run("frames 2");
    const json s = Run("state");
    EXPECT_EQ(s.at("popup").at("title"), "NOtice");
    EXPECT_EQ(s.at("popup").at("message"), "you have to watch until ending video");
    EXPECT_EQ(s.at("overlay"), "Continue");
    EXPECT_GE(s.at("curTime").get<float>(), s.at("maxTime").get<float>());
    EXPECT_TRUE(Run("ads").at("onScreen").is_null());
    // The next video is loaded again for a second try.
    Run("frames 2");
    EXPECT_TRUE(Run("ads").at("primary").at("rewarded").at("loaded").get<bool>());
}

TEST_F(DriverVideoTest, AVideoThatCannotShowAfterAllStillAnswersTheOffer) {
    RunOutOfTime();
    Run("ad-result failed");
    Run("call ButtonReviveAd");
    Run("frames 3");
    const json s = Run("state");
    EXPECT_EQ(s.at("popup").at("title"), "Error");
    EXPECT_EQ(s.at("popup").at("message"), "Watching ad failed. Try again!");
    EXPECT_EQ(s.at("overlay"), "Continue");
    // The offer still works: the next video revives.
    Run("click buttonYes");
    Run("wait 1");
    Run("call ButtonReviveAd");
    Run("wait 1");
    EXPECT_EQ(Run("state").at("overlay"), "none");
}

TEST_F(DriverVideoTest, AHintButtonWithNoHintsLeftPlaysAVideoAndGrantsTheHint) {
    StartLevel();
    Run("wait 1");
    for (int i = 0; i < 10 && Run("state").at("numSearch").get<int>() > 0; ++i) {
        Run("call ButtonSearchClick");
        Run("tap-cell 0 0");  // the empty ring: the next hint may be asked for
    }
    ASSERT_EQ(Run("state").at("numSearch"), 0);
    Run("events");
    // The loaded video still plays; the load after it comes back empty.
    Run("ad-fill primary rewarded off");
    Run("call ButtonSearchClick");
    Run("frames 3");
    const json s = Run("state");
    EXPECT_FALSE(s.at("hint").is_null());  // the hint paid for is shown at once
    EXPECT_EQ(s.at("numSearch"), 0);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"Show_Video_", "Video_End"}));
    // With the primary network empty, the second one plays the next video.
    Run("tap-cell 0 0");
    EXPECT_FALSE(Run("ads").at("primary").at("rewarded").at("loaded").get<bool>());
    Run("call ButtonSearchClick");
    Run("frames 3");
    EXPECT_FALSE(Run("state").at("hint").is_null());
    EXPECT_EQ(Run("ads").at("second").at("rewardedVideo").at("shows"), 1);
}
// A script meets a video on screen as a player does: nothing under it can be tapped, clicked or
// keyed, so no second video starts, and the buttons under it are listed as out of reach until
// the video's own close.
TEST_F(DriverVideoTest, UnderAVideoTapsClicksAndKeysReachNothing) {
    StartLevel();
    Run("wait 1");
    for (int i = 0; i < 10 && Run("state").at("numSearch").get<int>() > 0; ++i) {
        Run("call ButtonSearchClick");
        Run("tap-cell 0 0");
    }
    ASSERT_EQ(Run("state").at("numSearch"), 0);
    Run("ad-result close-early");
    Run("click ButtonSearchClick");
    Run("frames 2");
    ASSERT_EQ(Run("ads").at("onScreen"), "rewarded");
    const json under = Run("buttons").at("buttons");
    json search = nullptr;
    for (const json& b : under) {
        EXPECT_FALSE(b.at("reachable").get<bool>()) << b.at("name");
        if (b.at("name") == "ButtonSearchClick") search = b;
    }
    ASSERT_FALSE(search.is_null());

    for (const char* name : {"ButtonSearchClick", "ButtonSwapClick", "ButtonPauseClick"}) {
        const json refused = json::parse(driver->Execute(std::string("click ") + name));
        EXPECT_FALSE(refused.at("ok").get<bool>()) << name;
    }
    const float x = search.at("x").get<float>() + search.at("w").get<float>() / 2;
    const float y = search.at("y").get<float>() + search.at("h").get<float>() / 2;
    EXPECT_TRUE(Run("tap " + std::to_string(x) + " " + std::to_string(y)).at("covered"));
    for (const char* key : {"H", "S", "Escape", "Tab", "Enter"})
        EXPECT_EQ(Run(std::string("key ") + key).at("did"), "none") << key;
    const Point tile = ManagerController::Ins->Hint1->P;
    Run("tap-cell " + std::to_string(tile.Row) + " " + std::to_string(tile.Col));
    json s = Run("state");
    EXPECT_TRUE(s.at("selected").is_null());
    EXPECT_EQ(s.at("overlay"), "none");
    const json ads = Run("ads");
    EXPECT_EQ(ads.at("primary").at("rewarded").at("shows"), 1);
    EXPECT_EQ(ads.at("second").at("rewardedVideo").at("shows"), 0);

    // Closed early, the video pays nothing and says so; its notice is the player's again.
    Run("ad-close");
    Run("frames 2");
    EXPECT_TRUE(Run("ads").at("onScreen").is_null());
    s = Run("state");
    ASSERT_FALSE(s.at("popup").is_null());
    const std::string ok = s.at("popup").at("buttons").at(0);
    const json after = Run("buttons");
    bool reachable = false;
    for (const json& b : after.at("buttons"))
        reachable = reachable || (b.at("name") == ok && b.at("reachable").get<bool>());
    EXPECT_TRUE(reachable) << ok;
    Run("click " + ok);
    EXPECT_FALSE(Run("tap " + std::to_string(x) + " " + std::to_string(y)).at("covered"));
}

#ifdef LUMORA_DESKTOP_PLATFORM
TEST(DriverPromoTest, PromoListsTheCatalogueItsCacheFilesAndTheViews) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "lumora-driver-promo";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Apps");
    std::ofstream(dir / "Apps" / "a.png") << "cached";
    const std::string record =
        R"({"name":"App %","link":"https://s/%","image":"http://i/%","id":"%","package":"pkg.%","score":1})";
    auto make = [&](const std::string& id) {
        std::string r = record;
        for (std::size_t at; (at = r.find('%')) != std::string::npos;) r.replace(at, 1, id);
        return r;
    };
    const std::filesystem::path config = dir / "remote.json";
    std::ofstream(config) << R"({"AppPromotion": [)" << make("a") << "," << make("b") << ","
                          << make("../c") << "]}";
    DriverOptions options;
    options.dataDir = dir.string();
    options.remoteConfig = config.string();
    options.installed = ParsePackageList("pkg.b,,pkg.other");
    EXPECT_EQ(options.installed, (std::vector<std::string>{"pkg.b", "pkg.other"}));
    Driver driver(options);

    json promo = json::parse(driver.Execute("promo"));
    ASSERT_TRUE(promo.at("ok").get<bool>()) << promo.dump();
    EXPECT_EQ(promo.at("installed"), json({"pkg.b", "pkg.other"}));
    const json& catalogue = promo.at("catalogue");
    ASSERT_EQ(catalogue.size(), 2u) << promo.dump();
    EXPECT_EQ(catalogue[0].at("id"), "a");
    EXPECT_EQ(catalogue[0].at("icon").at("path"), (dir / "Apps" / "a.png").string());
    EXPECT_TRUE(catalogue[0].at("icon").at("exists").get<bool>());
    EXPECT_FALSE(catalogue[0].at("picture").at("exists").get<bool>());
    EXPECT_EQ(catalogue[1].at("id"), "../c");
    EXPECT_TRUE(catalogue[1].at("icon").is_null());
    EXPECT_FALSE(promo.at("views").at("PanelPromotion").at("active").get<bool>());
    EXPECT_FALSE(promo.at("views").at("AppPromotionController").at("active").get<bool>());

    // The button appears a few seconds into the run and picks a record by score.
    ASSERT_TRUE(json::parse(driver.Execute("wait 4")).at("ok").get<bool>());
    promo = json::parse(driver.Execute("promo"));
    const json& button = promo.at("views").at("AppPromotionController");
    EXPECT_TRUE(button.at("active").get<bool>()) << promo.dump();
    EXPECT_TRUE(button.at("shows") == "a" || button.at("shows") == "../c") << promo.dump();
    std::filesystem::remove_all(dir);
}
// `settle` runs frames until the run's background work is done: the first ad loads a second in,
// the promoted apps' icons from their server. Work that does not end (an icon server that never
// answers) is named once the given real time is up, and the frames keep to real time meanwhile.
TEST(DriverSettleTest, SettleWaitsForTheDownloadsAndTheFirstAdLoadsOrNamesWhatIsLeft) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the icon server answers" : "the icon server never answers");
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("lumora-driver-settle-" + std::to_string(answers));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::testing::TestHttpServer server;
        const std::vector<std::uint8_t> png = platform::testing::MakePng(8, 8);
        server.Set("/a.png", {200, std::string(png.begin(), png.end()), !answers});
        server.Start();
        std::ofstream(dir / "remote.json")
            << R"({"AppPromotion": [{"name":"A","link":"https://s/a","image":")"
            << server.Url("/a.png") << R"(","id":"a","package":"pkg.a","score":1}]})";
        DriverOptions options;
        options.dataDir = dir.string();
        options.remoteConfig = (dir / "remote.json").string();
        auto driver = std::make_unique<Driver>(options);
        auto run = [&](const std::string& line) {
            const json answer = json::parse(driver->Execute(line));
            EXPECT_TRUE(answer.at("ok").get<bool>()) << line << " -> " << answer.dump();
            return answer;
        };
        const json settled = run(answers ? "settle" : "settle 0.5");
        const json promo = run("promo");
        const json& icon = promo.at("catalogue").at(0).at("icon");
        if (answers) {
            EXPECT_EQ(settled.at("pending"), json::array());
            // The first loads wait a second from the home page's first frames.
            EXPECT_GE(settled.at("frames").get<int>(), 50);
            EXPECT_TRUE(icon.at("exists").get<bool>());
            EXPECT_TRUE(run("ads").at("primary").at("native").at("loaded").get<bool>());
            EXPECT_EQ(run("settle").at("frames"), 0) << "nothing left to wait for";
        } else {
            // Half a second is too short for the first ad loads, too.
            EXPECT_EQ(settled.at("pending"), json({"ad-load", "download"}));
            EXPECT_LE(settled.at("frames").get<int>(), 31) << "no faster than real time";
            EXPECT_FALSE(icon.at("exists").get<bool>());
        }
        EXPECT_EQ(json::parse(driver->Execute("settle 1x")),
                  json::parse(R"({"ok":false,"error":"usage: settle [S]"})"));
        driver.reset();
        std::filesystem::remove_all(dir);
    }
}
#endif

TEST_F(DriverVideoTest, WithNothingFillingTheAdaptersReloadOnTheirOwnUntilAFormatFillsAgain) {
    driver.reset();
    DriverOptions options;
    options.dataDir = dir.string();
    options.ads = "nofill";
    driver = std::make_unique<Driver>(options);
    Run("wait 20");
    json ads = Run("ads");
    const json& primary = ads.at("primary");
    EXPECT_FALSE(primary.at("rewarded").at("loaded").get<bool>());
    EXPECT_GE(primary.at("rewarded").at("reloads").get<int>(), 2);  // every 5 s
    EXPECT_EQ(primary.at("interstitial").at("requests"), 2);        // every 15 s
    // The first-play banner and the first loads each start a reload chain; together they stay
    // within the run's five.
    EXPECT_GE(primary.at("banner").at("reloads").get<int>(), 1);
    EXPECT_LE(primary.at("banner").at("reloads").get<int>(), 5);
    EXPECT_FALSE(ads.at("second").at("rewardedVideo").at("ready").get<bool>());
    EXPECT_GE(ads.at("pendingReloads").get<int>(), 3);

    Run("ad-fill primary rewarded on");
    Run("wait 6");
    EXPECT_TRUE(Run("ads").at("primary").at("rewarded").at("loaded").get<bool>());
    Run("ad-fill second rewardedVideo on");
    EXPECT_TRUE(Run("ads").at("second").at("rewardedVideo").at("ready").get<bool>());
    EXPECT_EQ(json::parse(driver->Execute("ad-fill primary video on")).at("ok"), false);
    EXPECT_EQ(json::parse(driver->Execute("ad-close")).at("ok"), false);  // nothing on screen
}

}  // namespace
}  // namespace lumora
