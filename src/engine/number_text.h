// Numbers read from text (options, driver commands, stored settings, level tables), the same way
// on every toolchain and in every locale: the whole text must be the number, the decimal point is
// always '.', and a value that does not fit the asked type is no number. Surrounding spaces are
// the caller's business; nothing here skips them.
#pragma once

#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

struct IntSyntax {
    // Whether "+5" reads as 5; a leading '-' is always allowed for signed types.
    bool plusSign = false;
};

namespace detail {
// Decimal digits with an optional sign into a 64-bit magnitude; false on anything else or on
// a magnitude above `limit`.
bool ReadDecimal(std::string_view text, bool allowMinus, bool allowPlus, unsigned long long limit,
                 unsigned long long& magnitude, bool& negative);
}  // namespace detail

// A whole decimal integer of type Int ("42", "-7"): no spaces, no base prefix, no fraction, and
// nothing when it lies outside Int's range.
template <class Int>
[[nodiscard]] std::optional<Int> ParseInt(std::string_view text, IntSyntax syntax = {}) {
    static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool> && sizeof(Int) <= 8,
                  "ParseInt reads integer types of up to 64 bits");
    using Limits = std::numeric_limits<Int>;
    constexpr bool kSigned = Limits::is_signed;
    // A negative value may reach one past the positive maximum (INT_MIN).
    constexpr unsigned long long kLimit = kSigned
                                              ? static_cast<unsigned long long>(Limits::max()) + 1
                                              : static_cast<unsigned long long>(Limits::max());
    unsigned long long magnitude = 0;
    bool negative = false;
    if (!detail::ReadDecimal(text, kSigned, syntax.plusSign, kLimit, magnitude, negative))
        return std::nullopt;
    if constexpr (kSigned) {
        if (!negative && magnitude > static_cast<unsigned long long>(Limits::max()))
            return std::nullopt;
        if (negative) return static_cast<Int>(-static_cast<long long>(magnitude - 1) - 1);
    }
    return static_cast<Int>(magnitude);
}

// A whole decimal real: an optional sign, digits with an optional '.' ("5", "5.", ".5",
// "-2.25"), an optional exponent ("1e-3"). Hexadecimal, "inf", "nan", values beyond the type's
// finite range and values too small to tell from zero ("1e-50" as a float) read as nothing, so
// every result is finite and only a zero text reads as zero.
[[nodiscard]] std::optional<double> ParseDouble(std::string_view text);
[[nodiscard]] std::optional<float> ParseFloat(std::string_view text);

}  // namespace engine
