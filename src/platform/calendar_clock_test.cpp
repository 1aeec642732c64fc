/*
 * Checks calendar arithmetic, the minute text form and the device clock, then the scripted
 * notifications that take their due times from a scripted clock. Expected times are mostly
 * compared as formatted text, which makes a failure readable but leaves seconds out.
 */
#include "platform/calendar_clock.h"

#include <gtest/gtest.h>

#include "platform/scripted_notifications.h"

namespace platform {
namespace {

TEST(CalendarClockTest, AddingSecondsCrossesDaysMonthsYearsAndLeapDays) {
    struct Case {
        LocalDateTime from;
        std::int64_t seconds;
        const char* expected;
    };
    // The cases pair a leap year with a common one, and 2000 covers a century year that is still a
    // leap year. The last one lands exactly on a midnight before the epoch, where the day number
    // is negative and nothing is left over.
    const Case cases[] = {
        {{2024, 1, 1, 12, 0, 0}, 24 * 3600, "2024-01-02 12:00"},
        {{2024, 2, 28, 23, 30, 0}, 3600, "2024-02-29 00:30"},
        {{2023, 2, 28, 23, 30, 0}, 3600, "2023-03-01 00:30"},
        {{2024, 12, 31, 20, 0, 0}, 120 * 3600, "2025-01-05 20:00"},
        {{2000, 3, 1, 0, 0, 0}, -1, "2000-02-29 23:59"},
        {{1970, 1, 1, 0, 0, 0}, -86400, "1969-12-31 00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMinute(AddSeconds(c.from, c.seconds)), c.expected) << c.expected;
    // Checked as a number because the formatted text would not show the odd second.
    EXPECT_EQ(SecondsSinceEpoch({1970, 1, 2, 0, 0, 1}), 86401);
}

TEST(CalendarClockTest, ParsesOnlyRealDatesInTheDriversForm) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The refusals cover each check in turn: days past the month's end, fields out of range, year
    // 0, and texts of the wrong length or with a wrong character in one place.
    const Case cases[] = {
        {"2024-02-29 23:59", true},
        {"0001-01-01 00:00", true},
        {"2023-02-29 12:00", false},
        {"2024-04-31 12:00", false},
        {"2024-13-01 12:00", false},
        {"2024-00-10 12:00", false},
        {"2024-01-01 24:00", false},
        {"2024-01-01 12:60", false},
        {"0000-01-01 00:00", false},
        {"2024-1-01 12:00", false},
        {"2024-01-01T12:00", false},
        {"2024-01-01 12:00 ", false},
        {"", false},
        {"2024-01-01 1a:00", false},
    };
    for (const Case& c : cases) {
        const std::optional<LocalDateTime> t = ParseMinute(c.text);
        EXPECT_EQ(t.has_value(), c.ok) << '"' << c.text << '"';
        // Only an accepted text has a value to format, and formatting it must give the same text
        // back.
        if (t) {
            EXPECT_EQ(FormatMinute(*t), c.text);
        }
    }
}

// Reads the real clock, so only loose bounds can hold; a machine set to a year before 2024 fails
// here.
TEST(CalendarClockTest, SystemClockReadsAPlausibleLocalDate) {
    const LocalDateTime now = SystemCalendarClock().Now();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.hour, 23);
}

TEST(ScriptedNotificationsTest, DelaysCountFromTheClockAndPendingIsSoonestFirst) {
    ScriptedCalendarClock clock({2026, 3, 1, 9, 30, 0});
    ScriptedNotifications notifications(clock);
    notifications.ScheduleIn({1, "t", "in 72 h"}, 72 * 3600);
    notifications.ScheduleIn({2, "t", "in 24 h"}, 24 * 3600);
    // The clock now reads 10:30, so 23 hours from here is 09:30 on 2 March, the same due time that
    // notification 2 got from 24 hours after 09:30.
    clock.Advance(3600);
    notifications.ScheduleIn({3, "t", "in 23 h, an hour later"}, 23 * 3600);
    notifications.ScheduleAt({4, "t", "at a time"}, {2026, 3, 1, 18, 0, 0});
    const auto pending = notifications.PendingSoonestFirst();
    // Stops the test on a wrong count, since the lines below index four entries.
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[0].notification.id, 4);
    EXPECT_EQ(pending[1].notification.id, 2) << "equal due times keep scheduling order";
    EXPECT_EQ(pending[2].notification.id, 3);
    EXPECT_EQ(FormatMinute(pending[2].due), "2026-03-02 09:30");
    EXPECT_EQ(FormatMinute(pending[3].due), "2026-03-04 09:30");
    notifications.CancelAll();
    EXPECT_TRUE(notifications.PendingSoonestFirst().empty());
}

}  // namespace
}  // namespace platform
