/*
 * Turns a calendar reading into a count of seconds and back, so that adding time is one integer
 * addition and the carries into minutes, days, months and years fall out of the conversion. Each
 * direction splits at whole days: the date goes through the civil-day helpers, the time of day
 * through plain division. Parsing relies on the same round trip to tell a real date from an
 * impossible one.
 */
#include "platform/calendar_clock.h"

#include <cstdio>
#include <ctime>

namespace platform {
namespace {

// Days from 1970-01-01 to a civil date, and back: the well-known era-based conversion, exact
// for every Gregorian date without tables or the C library's time zone.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the last months of the year before, which puts a leap day at
    // the very end of the counted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March: 1 March gives 0 and 29 February gives 337 + 28 = 365.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01, so the epoch itself comes
    // out as 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing by 365. On an era's last day, 146096,
    // they leave 145999 and so year 399; without the last term it would be 146000 and year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Integer division truncates toward zero, so a quotient with a remainder and unlike signs is
    // lowered by one: -1 / 86400 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

LocalDateTime SystemCalendarClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void ScriptedCalendarClock::Advance(std::int64_t seconds) {
    _now = AddSeconds(_now, seconds);
}

std::int64_t SecondsSinceEpoch(const LocalDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime FromSecondsSinceEpoch(std::int64_t seconds) {
    const std::int64_t days = FloorDiv(seconds, 86400);
    // Flooring the days keeps this within 0 to 86399 before 1970 too: -1 second is day -1 with
    // 86399 left, which reads 23:59:59.
    const std::int64_t rest = seconds - days * 86400;
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

LocalDateTime AddSeconds(const LocalDateTime& t, std::int64_t seconds) {
    return FromSecondsSinceEpoch(SecondsSinceEpoch(t) + seconds);
}

std::string FormatMinute(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return text;
}

std::optional<LocalDateTime> ParseMinute(std::string_view text) {
    // Exactly: four digits, '-', two, '-', two, ' ', two, ':', two.
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd";
    // The length is settled first, so the loop and the fixed offsets below stay inside the text.
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    auto number = [text](std::size_t at, std::size_t length) {
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    LocalDateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), 0};
    // The month must be in range before the conversion, whose formula assumes 1 to 12. The upper
    // limit of the day is left to the round trip below.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59)
        return std::nullopt;
    // A day past the month's end would roll into the next month: not a date.
    const LocalDateTime check = FromSecondsSinceEpoch(SecondsSinceEpoch(t));
    // 2023-02-29 comes back as 2023-03-01 and is refused; 2024-02-29 comes back unchanged.
    if (check.month != t.month || check.day != t.day) return std::nullopt;
    return t;
}

}  // namespace platform
