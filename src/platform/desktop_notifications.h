// The desktop's reminders. The schedule (id, due time as a local calendar time, title,
// message) is kept in "reminders.json" in the data folder, written whole on every change;
// `lumora --reminders` reads it back. Where the user has a systemd session with notify-send,
// each reminder also becomes a transient user timer, "lumora-reminder-<id>", that shows a
// desktop notification at its time; cancelling stops them all. Without such a session one log
// line says so and only the file is kept.
//
// The commands run as argument lists, never through a shell (the texts may come from remote
// data), one at a time and in order on a worker thread, so start-up does not wait for them and
// a cancel is done before the scheduling that follows it. The runner is injectable: tests read
// the argument lists without starting anything.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/calendar_clock.h"
#include "platform/notifications.h"

namespace platform {

struct ScheduledReminder {
    int id = 0;
    LocalDateTime due;  // to the minute
    std::string title;
    std::string message;
};

// Runs argv[0] (looked up on PATH) with the arguments, its output thrown away, and waits; the
// exit status, 127 when it could not be started, -1 when it did not exit normally or was
// killed for taking longer than `limit` (10 s unless told).
using CommandRunner = std::function<int(const std::vector<std::string>& argv)>;
int RunCommand(const std::vector<std::string>& argv);
int RunCommandWithin(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

// The reminders kept in `dataFolder`, soonest first (equal times in scheduling order); empty
// with `error` set when the file is unreadable, empty and no error when there is none.
std::vector<ScheduledReminder> ReadReminders(const std::string& dataFolder, std::string& error);
// The reminders due at `now`'s minute or later: those not yet shown.
std::vector<ScheduledReminder> StillAhead(const std::vector<ScheduledReminder>& reminders,
                                          const LocalDateTime& now);
// What `lumora --reminders` prints: one line each, soonest first, or a line saying there are none.
std::string ListReminders(const std::vector<ScheduledReminder>& reminders);

// The commands that put one reminder on a user timer, and that stop them all.
std::vector<std::string> TimerCommand(const ScheduledReminder& reminder);
std::vector<std::string> StopTimersCommand();

class DesktopNotifications : public Notifications {
  public:
    static constexpr const char* kFileName = "reminders.json";

    // Reads the schedule kept in `dataFolder` (none when it is empty: nothing is kept). `clock`
    // turns delays into due times and must outlive this object.
    DesktopNotifications(std::string dataFolder, const CalendarClock& clock,
                         CommandRunner run = RunCommand);
    // Runs the commands already asked for, then stops.
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void ScheduleIn(const Notification& notification, std::int64_t delaySeconds) override;
    void ScheduleAt(const Notification& notification, const LocalDateTime& due) override;
    void CancelAll() override;

    // The schedule, soonest first.
    std::vector<ScheduledReminder> Pending() const;
    // Waits until every command asked for so far has run (tests).
    void WaitForCommands();
    // Whether user timers are used: nullopt until the first command found out.
    std::optional<bool> UsesUserTimers() const;

  private:
    void Save() const;
    void Queue(std::vector<std::string> command);
    void Work();
    bool ProbeUserTimers();

    std::string _dataFolder;
    const CalendarClock& _clock;
    CommandRunner _run;
    std::vector<ScheduledReminder> _reminders;  // in scheduling order

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::vector<std::string>> _commands;  // guarded by _mutex
    bool _running = false;                           // a command is being run; guarded
    bool _stopping = false;                          // guarded
    std::optional<bool> _userTimers;                 // guarded
    std::thread _worker;
};

}  // namespace platform
