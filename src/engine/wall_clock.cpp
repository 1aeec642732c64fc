/*
 * Reads the time from a replaceable source, falling back to the system's local time while none is
 * set.
 */
#include "engine/wall_clock.h"

#include <ctime>

namespace engine {
namespace {

WallClock::Source& CurrentSource() {
    static WallClock::Source source;
    return source;
}

LocalDateTime DeviceNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

LocalDateTime WallClock::Now() {
    const Source& source = CurrentSource();
    return source ? source() : DeviceNow();
}

void WallClock::SetSource(Source source) {
    CurrentSource() = std::move(source);
}

}  // namespace engine
