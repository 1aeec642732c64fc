// The driver's calendar, reminders and intents, played as a script would: the daily gift on a
// new day, the reminders a restart replaces, and what the home page's buttons hand the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "driver.h"

namespace lumora {
namespace {

using json = nlohmann::json;

// Each test works in an empty directory of its own, named after the test. SetUp builds no driver,
// because the tests want different options, so a test calls Start before Run or anything built on
// it.
class DriverHomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("lumora-driver-home-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Preferences left behind by an interrupted run would change what a fresh install sees, so
        // the directory is emptied first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The driver goes before its directory, which holds the store it works on.
        driver.reset();
        std::filesystem::remove_all(dir);
    }

    // The directory and the seed are set here over whatever the caller filled in; the other
    // options pass through.
    void Start(DriverOptions options) {
        options.dataDir = dir.string();
        options.seed = 3;
        driver = std::make_unique<Driver>(options);
    }

    // For commands that must succeed. A refusal is recorded as a failure but the answer is still
    // returned, so a test that expects a refusal calls Execute itself.
    json Run(const std::string& line) {
        const json answer = json::parse(driver->Execute(line));
        EXPECT_TRUE(answer.at("ok").get<bool>()) << line << " -> " << answer.dump();
        return answer;
    }

    bool HasButton(const std::string& name) {
        // The answer needs a name: `at` returns a reference into it, and a temporary would be gone
        // before the loop ran.
        const json buttons = Run("buttons");
        for (const json& b : buttons.at("buttons"))
            if (b.at("name") == name) return true;
        return false;
    }

    json Prefs() { return Run("prefs").at("prefs"); }

    std::filesystem::path dir;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverHomeTest, TheDailyGiftComesOnANewDayAndItsShuffleReachesTheNextLevel) {
    DriverOptions options;
    options.now = engine::LocalDateTime{2024, 3, 5, 21, 0, 0};
    Start(options);
    Run("pref-set ShowTUT int 1");
    Run("call CheckDailyGift");  // a fresh install: the missing date counts as yesterday
    Run("wait 2.6");
    ASSERT_TRUE(HasButton("buttonClose"));
    EXPECT_TRUE(HasButton("buttonDouble"));
    Run("click buttonClose");
    EXPECT_FALSE(HasButton("buttonClose"));
    // The date is stored month first, so 5 March becomes 03/05/2024.
    EXPECT_EQ(Prefs().at("TimeLogin"), "03/05/2024");
    EXPECT_EQ(Prefs().at("nRandomGift"), 1);

    // Later the same evening: nothing. Past midnight, and after a restart: the next gift.
    Run("clock-set \"2024-03-05 23:59\"");
    Run("call CheckDailyGift");
    Run("wait 0.6");
    EXPECT_FALSE(HasButton("buttonDouble"));
    // Six minutes after 23:59 are enough, because the date has moved from the 5th to the 6th. The
    // clock is set before the restart, which carries it into the new run.
    Run("clock-set \"2024-03-06 00:05\"");
    Run("restart");
    Run("call CheckDailyGift");
    Run("wait 2.6");
    Run("click buttonClose");
    EXPECT_EQ(Prefs().at("TimeLogin"), "03/06/2024");
    // The count went from 1 to 2 across the restart: gifts not yet used add up.
    EXPECT_EQ(Prefs().at("nRandomGift"), 2);

    const int allowance = Prefs().at("NUMBER_RANDOM").get<int>();
    Run("click ButtonHomePlayClick");
    Run("wait 1");
    const json state = Run("state");
    EXPECT_EQ(state.at("page"), "game");
    // Both waiting gifts are added to the allowance read before the click, so an allowance of 5
    // would give 7. The counter then drops to 0, which keeps the same gifts from being granted
    // again.
    EXPECT_EQ(state.at("numRandom"), allowance + 2);
    EXPECT_EQ(Prefs().at("nRandomGift"), 0);
}

TEST_F(DriverHomeTest, ARestartTenHoursLaterReplacesTheThreeReminders) {
    DriverOptions options;
    options.now = engine::LocalDateTime{2024, 3, 5, 9, 0, 0};
    Start(options);
    // Collects the due times in the order the driver lists them, which the comparisons below rely
    // on.
    auto dues = [this] {
        std::vector<std::string> out;
        const json answer = Run("notifications");
        for (const json& n : answer.at("notifications")) {
            EXPECT_EQ(n.at("title"), "\U0001F601 \U0001F601 \U0001F601 Lumora");
            EXPECT_FALSE(n.at("message").get<std::string>().empty());
            EXPECT_TRUE(n.at("id").is_number_integer());
            out.push_back(n.at("due"));
        }
        return out;
    };
    // One, three and five days after the start, at the same time of day.
    EXPECT_EQ(dues(), (std::vector<std::string>{"2024-03-06 09:00", "2024-03-08 09:00",
                                                "2024-03-10 09:00"}));
    EXPECT_EQ(Run("clock-set \"2024-03-05 19:00\"").at("now"), "2024-03-05 19:00");
    // The pending reminders stay with the device until the next start replaces them.
    EXPECT_EQ(dues().front(), "2024-03-06 09:00");
    Run("restart");
    // The days stay the same and the hour moves from 9 to 19. Comparing the whole list also shows
    // that the old three are gone, not joined by three more.
    EXPECT_EQ(dues(), (std::vector<std::string>{"2024-03-06 19:00", "2024-03-08 19:00",
                                                "2024-03-10 19:00"}));
}

TEST_F(DriverHomeTest, TheHomeButtonsAreRecordedAsIntentsAndShareNeedsAShareSheet) {
    for (const bool share : {false, true}) {
        SCOPED_TRACE(share ? "--share on" : "--share off");
        DriverOptions options;
        options.share = share;
        Start(options);
        Run("wait 1");
        Run("click OnButtonShareClick");
        Run("click ButtonRateClick");
        Run("click OnButtonMoregameClick");
        const json intents = Run("intents").at("intents");
        // Fatal on a mismatch, since the checks below index into the list.
        ASSERT_EQ(intents.size(), share ? 3u : 2u);
        std::size_t i = 0;
        if (share) {
            EXPECT_EQ(intents[i].at("kind"), "share-text");
            // Entries follow the order of the clicks, so with a share sheet index 1 is the rate
            // button's, and the shared text must equal the address it opens.
            EXPECT_EQ(intents[i++].at("text"), intents[1].at("address"));
        }
        EXPECT_EQ(intents[i].at("kind"), "open");
        EXPECT_NE(intents[i++].at("address").get<std::string>().find("id="), std::string::npos);
        EXPECT_EQ(intents[i].at("kind"), "open");
        EXPECT_TRUE(Run("intents").at("intents").empty()) << "each call reports what is new";
        // Start builds the new driver before its assignment destroys the old one, so this one is
        // released first and two never use the directory together.
        driver.reset();
    }
}

TEST_F(DriverHomeTest, AScreenPictureIsWrittenToTheDataDirectoryAndShared) {
    DriverOptions options;
    options.share = true;
    Start(options);
    Run("call TakeScreenShot");
    Run("frames 1");
    const json intents = Run("intents").at("intents");
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].at("kind"), "share-image");
    EXPECT_EQ(intents[0].at("image"), (dir / "myScreenShot.png").string());
    EXPECT_EQ(intents[0].at("text"), "Good game for relax");
    // The intent only names a path, so the file itself is checked too.
    EXPECT_TRUE(std::filesystem::exists(dir / "myScreenShot.png"));
}

TEST_F(DriverHomeTest, AClockThatIsNoDateIsRefused) {
    Start({});
    // In order: no argument, a day February lacks even in a leap year, a date without a time, an
    // hour past 23, and a word.
    for (const char* bad : {"clock-set", "clock-set \"2024-02-30 10:00\"", "clock-set 2024-03-05",
                            "clock-set \"2024-03-05 25:00\"", "clock-set \"tomorrow\""}) {
        const json answer = json::parse(driver->Execute(bad));
        EXPECT_FALSE(answer.at("ok").get<bool>()) << bad;
    }
    // The quotes are optional: a date and a time given as two words are accepted as well.
    EXPECT_EQ(Run("clock-set 2024-03-05 10:00").at("now"), "2024-03-05 10:00");
}

}  // namespace
}  // namespace lumora
