/*
 * Keeps a game's reminders in a JSON file and, where the machine allows it, also turns each new
 * one into a systemd user timer that calls notify-send. Scheduling or cancelling changes the list
 * in memory, rewrites the whole file, then queues a command for one worker thread, which probes
 * the machine once and runs the commands in order. The mutex covers what both threads share: the
 * queue, the running and stopping flags and the probe's answer. The reminder list is outside it,
 * so scheduling, cancelling and listing belong on one thread.
 */
#include "platform/desktop_notifications.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"
#include "platform/desktop_files.h"

extern char** environ;

namespace platform {
namespace {

using json = nlohmann::ordered_json;

// ReadReminders asks for one byte more than this, so a file of exactly 1 MiB is accepted and a
// longer one is noticed without reading it all.
constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr int kCommandSeconds = 10;

std::string FilePath(const std::string& dataFolder) {
    return (std::filesystem::path(dataFolder) / DesktopNotifications::kFileName).string();
}

// The sort is stable, so reminders due at the same time keep the order they had in the list.
std::vector<ScheduledReminder> SoonestFirst(std::vector<ScheduledReminder> reminders) {
    std::stable_sort(reminders.begin(), reminders.end(),
                     [](const ScheduledReminder& a, const ScheduledReminder& b) {
                         return SecondsSinceEpoch(a.due) < SecondsSinceEpoch(b.due);
                     });
    return reminders;
}

// systemd expands "$NAME" in a unit's command line when it runs it; "$$" is a plain dollar.
std::string DollarsKept(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        // "Win $5" becomes "Win $$5", which systemd turns back into "Win $5".
        if (c == '$') out += '$';
    }
    return out;
}

LocalDateTime ToMinute(LocalDateTime t) {
    t.second = 0;
    return t;
}

}  // namespace

int RunCommand(const std::vector<std::string>& argv) {
    return RunCommandWithin(argv, std::chrono::seconds(kCommandSeconds));
}

// Polls the child every 10 ms until it ends or the limit passes. Returns its exit status, 127 when
// argv is empty or the program could not be started, and -1 when it was killed, by this limit or
// another signal, or could not be waited for.
int RunCommandWithin(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    if (argv.empty()) return 127;
    // These pointers borrow argv's strings, which must outlive the spawn; the closing null marks
    // the end of the list.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp is fork and exec without a shell: the arguments reach the program as they are.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return 127;
    // A command stuck on an unanswering session bus must not hold the game's exit.
    int status = 0;
    // Counts the sleeps, not clock time: with a limit of 25 ms the child is polled at 0, 10, 20
    // and 30, and killed at 30. Even a limit of zero gets one poll.
    for (int waited = 0;; waited += 10) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (waited >= limit.count()) {
            ::kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise stay as a zombie; a signal that
            // interrupts the wait only repeats it.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        ::usleep(10 * 1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// No folder or no file means no reminders and leaves error untouched. One damaged entry discards
// the whole list, so the caller never gets part of it.
std::vector<ScheduledReminder> ReadReminders(const std::string& dataFolder, std::string& error) {
    std::error_code ec;
    const std::string path = FilePath(dataFolder);
    if (dataFolder.empty() || !std::filesystem::exists(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Parsing runs with exceptions off: bad JSON gives a discarded value and an oversized file a
    // null one, and both fail the object test below.
    const json doc = text.size() <= kMaxFileBytes ? json::parse(text, nullptr, false) : json();
    if (!doc.is_object() || !doc.contains("reminders") || !doc["reminders"].is_array()) {
        error = std::string(DesktopNotifications::kFileName) + " is unreadable";
        return {};
    }
    std::vector<ScheduledReminder> reminders;
    for (const json& r : doc["reminders"]) {
        // value() throws on anything but an object, hence the is_object test first. A missing key
        // reads as null, so one type test covers both absent and mistyped fields.
        const std::optional<LocalDateTime> due = r.is_object() && r.value("due", json()).is_string()
                                                     ? ParseMinute(r["due"].get<std::string>())
                                                     : std::nullopt;
        if (!due || !r.value("id", json()).is_number_integer() ||
            !r.value("title", json()).is_string() || !r.value("message", json()).is_string()) {
            error = std::string(DesktopNotifications::kFileName) + " holds a damaged reminder";
            return {};
        }
        reminders.push_back({r["id"].get<int>(), *due, r["title"].get<std::string>(),
                             r["message"].get<std::string>()});
    }
    return SoonestFirst(std::move(reminders));
}

std::vector<ScheduledReminder> StillAhead(const std::vector<ScheduledReminder>& reminders,
                                          const LocalDateTime& now) {
    // Compares by whole minutes: at 09:30:45 a reminder due at 09:30 still counts as ahead.
    const std::int64_t minute = SecondsSinceEpoch(ToMinute(now));
    std::vector<ScheduledReminder> ahead;
    for (const ScheduledReminder& r : reminders)
        if (SecondsSinceEpoch(r.due) >= minute) ahead.push_back(r);
    return ahead;
}

std::string ListReminders(const std::vector<ScheduledReminder>& reminders) {
    if (reminders.empty()) return "No reminders pending.\n";
    std::ostringstream out;
    for (const ScheduledReminder& r : SoonestFirst(reminders)) {
        std::string message = r.message;
        std::replace(message.begin(), message.end(), '\n', ' ');
        out << FormatMinute(r.due) << "  " << r.title << "  " << message << "  (id " << r.id
            << ")\n";
    }
    return out.str();
}

std::vector<std::string> TimerCommand(const ScheduledReminder& reminder) {
    // The unit name carries the reminder's id behind the prefix that StopTimersCommand matches, so
    // the two must change together. FormatMinute stops at the minute, and ":00" adds the seconds.
    return {"systemd-run", "--user", "--quiet", "--collect",
            "--unit=lumora-reminder-" + std::to_string(reminder.id),
            "--on-calendar=" + FormatMinute(reminder.due) + ":00", "notify-send",
            "--app-name=Lumora",
            // The texts are arguments, never options, whatever they start with.
            "--", DollarsKept(reminder.title), DollarsKept(reminder.message)};
}

std::vector<std::string> StopTimersCommand() {
    // systemctl matches the pattern itself against the loaded units; no shell sees it.
    return {"systemctl", "--user", "stop", "lumora-reminder-*"};
}

DesktopNotifications::DesktopNotifications(std::string dataFolder, const CalendarClock& clock,
                                           CommandRunner run)
    : _dataFolder(std::move(dataFolder)), _clock(clock), _run(std::move(run)) {
    std::string error;
    _reminders = ReadReminders(_dataFolder, error);
    if (!error.empty()) engine::Log::Warning(error + ": no reminders kept from before");
}

// The worker leaves only once the queue is empty, so the join waits for commands already queued,
// such as a cancel made just before exit.
DesktopNotifications::~DesktopNotifications() {
    {
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void DesktopNotifications::ScheduleIn(const Notification& notification, std::int64_t delaySeconds) {
    // The delay is added to the full time before the seconds are dropped: 90 seconds after
    // 10:00:50 is 10:02:20, kept as 10:02.
    ScheduleAt(notification, AddSeconds(_clock.Now(), delaySeconds));
}

void DesktopNotifications::ScheduleAt(const Notification& notification, const LocalDateTime& due) {
    ScheduledReminder reminder{notification.id, ToMinute(due), notification.title,
                               notification.message};
    // A kept date has four digits of year: one past 9999 would make a file that never reads
    // back, costing every other reminder in it.
    if (reminder.due.year < 1 || reminder.due.year > 9999) {
        engine::Log::Warning(engine::Str("Reminder ", reminder.id, " falls due in year ",
                                         reminder.due.year,
                                         ", beyond the calendar kept; not kept"));
        return;
    }
    _reminders.push_back(reminder);
    Save();
    Queue(TimerCommand(reminder));
}

void DesktopNotifications::CancelAll() {
    _reminders.clear();
    Save();
    // Runs after the timer commands queued earlier, so a timer still waiting to be made is made
    // first and then stopped too.
    Queue(StopTimersCommand());
}

std::vector<ScheduledReminder> DesktopNotifications::Pending() const {
    return SoonestFirst(_reminders);
}

void DesktopNotifications::WaitForCommands() {
    std::unique_lock<std::mutex> lock(_mutex);
    // An empty queue is not enough: the last command has left it while it still runs.
    _idle.wait(lock, [this] { return _commands.empty() && !_running; });
}

std::optional<bool> DesktopNotifications::UsesUserTimers() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Empty until the worker has finished its probe.
    return _userTimers;
}

void DesktopNotifications::Save() const {
    if (_dataFolder.empty()) return;
    // Starts as an array so that an empty list is written as [] and not null, which ReadReminders
    // would refuse.
    json list = json::array();
    for (const ScheduledReminder& r : _reminders)
        list.push_back({{"id", r.id},
                        {"due", FormatMinute(r.due)},
                        {"title", r.title},
                        {"message", r.message}});
    const json doc = {{"reminders", std::move(list)}};
    std::string error;
    // Invalid UTF-8 in a title or message is replaced in the output; the default handler would
    // throw.
    if (!WriteFileAtomically(FilePath(_dataFolder),
                             doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n", error))
        engine::Log::Error(error);
}

void DesktopNotifications::Queue(std::vector<std::string> command) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // True only after a failed probe. While the answer is still unknown the command is queued,
        // and Work later runs or drops it.
        if (_userTimers == false) return;
        _commands.push_back(std::move(command));
    }
    // Started by the first command. After a failed probe the ended thread stays joinable, so no
    // second one is started.
    if (!_worker.joinable()) _worker = std::thread([this] { Work(); });
    _wake.notify_one();
}

void DesktopNotifications::Work() {
    // Probes without the lock, so callers can go on queueing meanwhile.
    const bool available = ProbeUserTimers();
    std::unique_lock<std::mutex> lock(_mutex);
    _userTimers = available;
    if (!available) {
        // Nobody will run these, and WaitForCommands would otherwise wait for them forever.
        _commands.clear();
        _idle.notify_all();
        return;
    }
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_commands.empty(); });
        if (_commands.empty()) return;  // stopping, and nothing left to run
        std::vector<std::string> command = std::move(_commands.front());
        _commands.pop_front();
        // Set before the lock is released, so the command counts as unfinished while callers are
        // free to queue more.
        _running = true;
        lock.unlock();
        const int status = _run(command);
        // A failed command is logged and not retried; the reminder stays in the file.
        if (status != 0)
            engine::Log::Warning(
                engine::Str("Reminder command ", command[0], " ended with status ", status));
        lock.lock();
        _running = false;
        if (_commands.empty()) _idle.notify_all();
    }
}

// Runs on the worker, before the first command: each probe is a process start.
bool DesktopNotifications::ProbeUserTimers() {
    // Stops at the first failure. The last probe needs an answer from the user's service manager,
    // not just an installed program.
    const bool available = _run({"systemd-run", "--version"}) == 0 &&
                           _run({"notify-send", "--version"}) == 0 &&
                           _run({"systemctl", "--user", "show-environment"}) == 0;
    if (available)
        engine::Log::Info("Reminders are also scheduled as systemd user timers");
    else
        engine::Log::Info(engine::Str("Reminders are kept in ", kFileName,
                                      " only: no systemd user session with notify-send"));
    return available;
}

}  // namespace platform
