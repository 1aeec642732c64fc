// The calendar clock: the local date and time of the device. The game reads it only here (the
// daily gift compares days), and tests replace the source to play on chosen dates.
#pragma once

#include <functional>

namespace engine {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class WallClock {
  public:
    using Source = std::function<LocalDateTime()>;

    static LocalDateTime Now();
    // Replaces the source; an empty one restores the device clock.
    static void SetSource(Source source);
};

}  // namespace engine
