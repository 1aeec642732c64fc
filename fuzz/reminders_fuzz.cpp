// The desktop's kept reminders, reminders.json, as any bytes (a file edited by hand, cut short by
// a crash, written by another version). What reads must be real dates within the kept calendar
// and in time order, a refusal says why; and the schedule read, kept again by the game, must
// read back the same.
#include <fstream>
#include <string>
#include <vector>

#include "engine/utf8_text.h"
#include "fuzz_support.h"
#include "platform/calendar_clock.h"
#include "platform/desktop_notifications.h"

namespace {

using fuzzing::Fail;
using platform::ScheduledReminder;

bool Same(const std::vector<ScheduledReminder>& a, const std::vector<ScheduledReminder>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Texts that are not UTF-8 are kept with U+FFFD in place of their broken bytes.
        if (a[i].id != b[i].id ||
            platform::FormatMinute(a[i].due) != platform::FormatMinute(b[i].due) ||
            engine::ValidUtf8(a[i].title) != b[i].title ||
            engine::ValidUtf8(a[i].message) != b[i].message)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    fuzzing::EmptyScratchFolder();
    const std::string folder = fuzzing::ScratchFolder().string();
    std::ofstream(fuzzing::ScratchFolder() / platform::DesktopNotifications::kFileName,
                  std::ios::binary)
        << fuzzing::AsText(data, size);

    std::string error;
    const std::vector<ScheduledReminder> read = platform::ReadReminders(folder, error);
    if (!error.empty()) {
        if (!read.empty()) Fail("a refused file still gave reminders");
        return 0;
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::string due = platform::FormatMinute(read[i].due);
        const auto again = platform::ParseMinute(due);
        if (!again || platform::FormatMinute(*again) != due)
            Fail("a reminder's date is not a date");
        if (i > 0 &&
            platform::SecondsSinceEpoch(read[i - 1].due) > platform::SecondsSinceEpoch(read[i].due))
            Fail("the reminders are not soonest first");
    }

    // The game keeps the schedule it read: every reminder scheduled again at its time, with no
    // user timers (every command "not found"). One service serves every input, as its worker
    // thread would otherwise cost more than the rest of an input.
    static const platform::ScriptedCalendarClock clock{{2024, 1, 1, 12, 0, 0}};
    static platform::DesktopNotifications kept(folder, clock, [](const auto&) { return 127; });
    kept.CancelAll();
    for (const ScheduledReminder& r : read) kept.ScheduleAt({r.id, r.title, r.message}, r.due);
    const std::vector<ScheduledReminder> back = platform::ReadReminders(folder, error);
    if (!error.empty()) Fail("a schedule the game kept does not read back");
    if (!Same(read, back)) Fail("a kept schedule reads back changed");
    return 0;
}
