// The calendar clock: the local date and time now, for the daily gift and the reminders' due
// times. Game time and real time since start come from the engine's clock; this is the only
// calendar. SystemCalendarClock reads the device; ScriptedCalendarClock is set by the test or
// by the driver's `--now` and `clock-set`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/wall_clock.h"

namespace platform {

using engine::LocalDateTime;

class CalendarClock {
  public:
    virtual ~CalendarClock() = default;
    virtual LocalDateTime Now() const = 0;
};

class SystemCalendarClock : public CalendarClock {
  public:
    LocalDateTime Now() const override;
};

class ScriptedCalendarClock : public CalendarClock {
  public:
    explicit ScriptedCalendarClock(LocalDateTime now = {2024, 1, 1, 12, 0, 0}) : _now(now) {}
    LocalDateTime Now() const override { return _now; }
    void Set(LocalDateTime now) { _now = now; }
    void Advance(std::int64_t seconds);

  private:
    LocalDateTime _now;
};

// Calendar arithmetic on local times, taken as they read (a day is always 24 hours here).
// Seconds since 1970-01-01 00:00:00 of the same reading; works for any proleptic Gregorian date.
std::int64_t SecondsSinceEpoch(const LocalDateTime& t);
LocalDateTime FromSecondsSinceEpoch(std::int64_t seconds);
LocalDateTime AddSeconds(const LocalDateTime& t, std::int64_t seconds);
// "YYYY-MM-DD HH:MM", the driver's form.
std::string FormatMinute(const LocalDateTime& t);
// The date and time of a "YYYY-MM-DD HH:MM" text (a real date, 00:00 to 23:59, years 1 to
// 9999), or nothing.
std::optional<LocalDateTime> ParseMinute(std::string_view text);

}  // namespace platform
