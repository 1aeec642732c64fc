// Integer sums that stop at the ends of int instead of overflowing. A score or a count that
// began as a number from the store can be anything, and an int overflow is undefined behaviour
// rather than a wrong number.
#pragma once

#include <limits>

namespace engine {

[[nodiscard]] constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

}  // namespace engine
