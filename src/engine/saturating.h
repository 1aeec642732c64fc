// Numbers that stop at the ends of their type instead of overflowing. A score, a count or a
// delay that began as a number from a store can be anything, and an int overflow or a double
// beyond a float's range converted to float is undefined behaviour rather than a wrong number.
#pragma once

#include <cmath>
#include <limits>

namespace engine {

[[nodiscard]] constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

// A stored double as a float: beyond a float's range it is the infinity of its sign (what the
// hardware gives, made defined); NaN stays NaN.
[[nodiscard]] inline float NarrowToFloat(double d) {
    if (std::fabs(d) > std::numeric_limits<float>::max())
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace engine
