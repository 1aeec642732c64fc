/*
 * Drives the reminder schedule through its public calls and checks what it leaves in three places:
 * the data folder's file, the argument lists handed to the runner, and the log. The fixture gives
 * each test an empty folder and a scripted clock, so due times can be written out as literals.
 * Most tests replace the runner with a recording one; naming systemd-run as missing there leaves
 * only the file in play. Plain tests at the end cover the filtering and printing of reminders and
 * then the real process runner.
 */
#include "platform/desktop_notifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

constexpr std::int64_t kHour = 3600;

// Records every command; answers 0, or 127 ("not found") for the programs it lacks.
class FakeRunner {
  public:
    explicit FakeRunner(std::vector<std::string> missing = {}) : _missing(std::move(missing)) {}
    CommandRunner Runner() {
        // The returned function holds a pointer to this object, so the tests declare the runner
        // before the notifications that call it, whose destructor still runs queued commands.
        return [this](const Argv& argv) {
            // Called on the notifications' worker thread, while the test's own thread may be in
            // Commands.
            std::lock_guard<std::mutex> lock(_mutex);
            // Recorded before the answer is chosen, so a probe that fails is in the list too.
            _commands.push_back(argv);
            return std::find(_missing.begin(), _missing.end(), argv[0]) != _missing.end() ? 127 : 0;
        };
    }
    // Hands out a copy made under the lock, so a caller can walk it while the worker goes on
    // recording.
    std::vector<Argv> Commands() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _commands;
    }

  private:
    std::vector<std::string> _missing;
    std::mutex _mutex;
    std::vector<Argv> _commands;
};

class DesktopNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps apart test runs going on at the same time, the test name the tests
        // within one run.
        dir = fs::temp_directory_path() /
              ("lumora-reminders-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an aborted run is emptied first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A start of the game: cancel all, then one reminder per delay.
    void Start(DesktopNotifications& n, const std::vector<int>& hours) {
        n.CancelAll();
        // Ids follow the order of the delays, not of the due times: {72, 24, 120} gives the
        // 24-hour reminder id 101.
        int id = 100;
        for (int h : hours)
            n.ScheduleIn({id++, "Title", "Message " + std::to_string(h)}, h * kHour);
    }
    static std::vector<std::string> Dues(const std::vector<ScheduledReminder>& reminders) {
        std::vector<std::string> out;
        for (const ScheduledReminder& r : reminders) out.push_back(FormatMinute(r.due));
        return out;
    }

    fs::path dir;
    // Half a minute past noon, to show that seconds are dropped: a reminder 24 hours on gets a
    // timer for 12:00:00, not 12:00:30.
    ScriptedCalendarClock clock{{2024, 1, 1, 12, 0, 30}};
};

TEST_F(DesktopNotificationsTest, EachStartReplacesTheScheduleKeptInTheDataFolder) {
    FakeRunner runner({"systemd-run"});
    {
        DesktopNotifications first(dir.string(), clock, runner.Runner());
        // The delays are out of order on purpose, so the sorted result can't come from scheduling
        // order.
        Start(first, {72, 24, 120});
        EXPECT_EQ(Dues(first.Pending()),
                  (Argv{"2024-01-02 12:00", "2024-01-04 12:00", "2024-01-06 12:00"}));
    }
    std::string error;
    const std::vector<ScheduledReminder> kept = ReadReminders(dir.string(), error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(Dues(kept), (Argv{"2024-01-02 12:00", "2024-01-04 12:00", "2024-01-06 12:00"}));
    EXPECT_EQ(kept[0].id, 101);
    EXPECT_EQ(kept[0].title, "Title");
    EXPECT_EQ(kept[0].message, "Message 24");

    // Ten hours later the game starts again: the three reminders are replaced, not added to.
    clock.Advance(10 * kHour);
    DesktopNotifications second(dir.string(), clock, runner.Runner());
    EXPECT_EQ(second.Pending().size(), 3u);  // read back from the file
    Start(second, {24, 72, 120});
    EXPECT_EQ(Dues(ReadReminders(dir.string(), error)),
              (Argv{"2024-01-02 22:00", "2024-01-04 22:00", "2024-01-06 22:00"}));
    // Scheduled last but due before the others, the earliest of which is 22:00 the next day, so it
    // must come first; its 59 seconds are cut off, not rounded up to 23:06.
    second.ScheduleAt({7, "T", "at"}, {2024, 1, 1, 23, 5, 59});
    EXPECT_EQ(Dues(second.Pending()).front(), "2024-01-01 23:05");
    second.CancelAll();
    EXPECT_TRUE(ReadReminders(dir.string(), error).empty());
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "reminders.json.tmp"));
}

// A reminder due past the last minute a kept date can name (9999-12-31 23:59) is not kept: the
// file the game writes always reads back, with the reminders that fit.
TEST_F(DesktopNotificationsTest, ARemindersDueBeyondYear9999IsNotKept) {
    FakeRunner runner({"systemd-run"});
    ScriptedCalendarClock late{{9999, 12, 31, 23, 0, 0}};
    {
        DesktopNotifications n(dir.string(), late, runner.Runner());
        n.CancelAll();
        // From 23:00, 1800 seconds end at 23:30 and still fit, while two hours end at 01:00 in
        // year 10000. The third reminder takes the same limit through ScheduleAt.
        n.ScheduleIn({1, "Title", "soon"}, 1800);
        n.ScheduleIn({2, "Title", "next year"}, 2 * kHour);
        n.ScheduleAt({3, "Title", "far"}, {10000, 1, 1, 0, 0, 0});
        EXPECT_EQ(Dues(n.Pending()), (Argv{"9999-12-31 23:30"}));
    }
    std::string error;
    EXPECT_EQ(Dues(ReadReminders(dir.string(), error)), (Argv{"9999-12-31 23:30"}));
    EXPECT_TRUE(error.empty()) << error;
}

TEST_F(DesktopNotificationsTest, WithAUserSessionEachReminderIsATimerGivenItsTextsAsArguments) {
    FakeRunner runner;
    DesktopNotifications n(dir.string(), clock, runner.Runner());
    n.CancelAll();
    // Texts from remote data: nothing in them may act as an option or be expanded.
    n.ScheduleIn({42, "-rf $HOME", "Line one\n`id`; $(reboot) \"q\" 'x'"}, 24 * kHour);
    n.WaitForCommands();
    EXPECT_EQ(n.UsesUserTimers(), true);
    // The three probes run once, ahead of the first real command, then the stop from CancelAll,
    // then the timer. systemd expands $ in a unit's command line, so each one is doubled to stay
    // literal; "--" keeps a title starting with a dash from being read as an option. Backquotes,
    // quotes and the newline pass unchanged.
    const std::vector<Argv> expected = {
        {"systemd-run", "--version"},
        {"notify-send", "--version"},
        {"systemctl", "--user", "show-environment"},
        {"systemctl", "--user", "stop", "lumora-reminder-*"},
        {"systemd-run", "--user", "--quiet", "--collect", "--unit=lumora-reminder-42",
         "--on-calendar=2024-01-02 12:00:00", "notify-send", "--app-name=Lumora", "--",
         "-rf $$HOME", "Line one\n`id`; $$(reboot) \"q\" 'x'"},
    };
    EXPECT_EQ(runner.Commands(), expected);
}

TEST_F(DesktopNotificationsTest, WithoutAUserSessionOnlyTheFileIsKeptAndOneLineSaysSo) {
    for (const char* missing : {"systemd-run", "notify-send", "systemctl"}) {
        SCOPED_TRACE(missing);
        // The log is shared by the whole process, so it is cleared for the line count below to
        // start from zero.
        engine::Log::Clear();
        FakeRunner runner({missing});
        DesktopNotifications n(dir.string(), clock, runner.Runner());
        Start(n, {24, 72});
        n.WaitForCommands();
        // A second start must neither schedule timers nor log the line again.
        Start(n, {24});
        n.WaitForCommands();
        EXPECT_EQ(n.UsesUserTimers(), false);
        // A stop command would end in "lumora-reminder-*" and a timer in its message, so these
        // endings prove that only probes ran.
        for (const Argv& command : runner.Commands())
            EXPECT_EQ(command.back(), command[0] == "systemctl" ? "show-environment" : "--version");
        EXPECT_EQ(engine::Log::Last(100).size(), 1u);
        EXPECT_TRUE(engine::Log::Contains(
            "Reminders are kept in reminders.json only: no systemd user session with notify-send"));
        EXPECT_EQ(n.Pending().size(), 1u);
    }
}

TEST_F(DesktopNotificationsTest, ADamagedFileIsReportedAndStartsAnEmptySchedule) {
    for (const char* text :
         {"not json", R"({"reminders":{}})",
          R"({"reminders":[{"id":1,"due":"2024-13-01 10:00","title":"","message":""}]})",
          R"({"reminders":[{"id":"1","due":"2024-01-01 10:00","title":"","message":""}]})"}) {
        SCOPED_TRACE(text);
        // The unnamed stream is destroyed at the end of the statement, so the text is on disk
        // before it is read.
        std::ofstream(dir / "reminders.json") << text;
        std::string error;
        EXPECT_TRUE(ReadReminders(dir.string(), error).empty());
        EXPECT_NE(error.find("reminders.json"), std::string::npos);
        FakeRunner runner({"systemd-run"});
        DesktopNotifications n(dir.string(), clock, runner.Runner());
        EXPECT_TRUE(n.Pending().empty());
    }
}

TEST(DesktopRemindersListTest, OnlyRemindersNotYetShownArePendingAndTheyListSoonestFirst) {
    const std::vector<ScheduledReminder> kept = {{1, {2024, 1, 1, 11, 59, 0}, "T", "shown"},
                                                 {2, {2024, 1, 1, 12, 0, 0}, "T", "this minute"},
                                                 {3, {2024, 1, 2, 12, 0, 0}, "T", "tomorrow"}};
    std::vector<int> ids;
    // The comparison is by minute: at 12:00:45 the reminder due at 12:00 still counts as ahead,
    // the one at 11:59 does not.
    for (const ScheduledReminder& r : StillAhead(kept, {2024, 1, 1, 12, 0, 45}))
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 3}));
    EXPECT_EQ(ListReminders({}), "No reminders pending.\n");
    // Given latest first, and with a newline in one message, which becomes a space so that each
    // reminder keeps to one line.
    EXPECT_EQ(ListReminders({{5, {2024, 1, 4, 12, 0, 0}, "T", "later"},
                             {6, {2024, 1, 2, 9, 30, 0}, "T", "two\nlines"}}),
              "2024-01-02 09:30  T  two lines  (id 6)\n"
              "2024-01-04 12:00  T  later  (id 5)\n");
}

TEST(RunCommandTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    const struct {
        Argv argv;
        int status;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"lumora-no-such-program"}, 127},
        // test(1) compares its arguments: each arrives whole, nothing expanded or split.
        {{"test", "a b", "=", "a b"}, 0},
        {{"test", "$HOME", "=", "$HOME"}, 0},
        {{"test", "*", "=", "*"}, 0},
        {{"test", "$(false)", "!=", ""}, 0},
    };
    // With a shell in between, "$(false)" would turn into an empty text, equal to "", and test
    // would exit with 1 instead of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv[0] + (c.argv.size() > 1 ? " " + c.argv[1] : ""));
        EXPECT_EQ(RunCommand(c.argv), c.status);
    }
    // A command that does not end in time is killed rather than waited for.
    EXPECT_EQ(RunCommandWithin({"sleep", "30"}, std::chrono::milliseconds(100)), -1);
}

}  // namespace
}  // namespace platform
