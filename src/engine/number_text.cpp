#include "engine/number_text.h"

#include <cfloat>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace engine {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `s` is a decimal real as ParseDouble describes it.
bool IsDecimalReal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

// Whether the digits before the exponent are not all zeros.
bool NamesNonZero(std::string_view s) {
    for (char c : s) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

}  // namespace

namespace detail {

bool ReadDecimal(std::string_view text, bool allowMinus, bool allowPlus, unsigned long long limit,
                 unsigned long long& magnitude, bool& negative) {
    negative = false;
    if (!text.empty() &&
        ((text.front() == '-' && allowMinus) || (text.front() == '+' && allowPlus))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    unsigned long long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    magnitude = value;
    return true;
}

}  // namespace detail

std::optional<double> ParseDouble(std::string_view text) {
    // The grammar is checked here, so the stream below only converts. A stream in the classic
    // locale reads '.' as the decimal point on every standard library, which strtod and
    // std::stof (the current C locale) do not promise, and the browser's library has no
    // floating-point from_chars.
    if (!IsDecimalReal(text)) return std::nullopt;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail() || !std::isfinite(value)) return std::nullopt;
    // Too small to tell from zero: as out of range as too large.
    if (value == 0 && NamesNonZero(text)) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    // Half a step past the largest float: a text below it rounds to FLT_MAX (which is how
    // std::to_chars writes FLT_MAX, "3.4028235e+38"), one at or above it to an infinity.
    constexpr double kRoundsToInfinity = static_cast<double>(FLT_MAX) + 0x1p103;
    const std::optional<double> value = ParseDouble(text);
    if (!value || std::fabs(*value) >= kRoundsToInfinity) return std::nullopt;
    if (*value != 0 && static_cast<float>(*value) == 0) return std::nullopt;
    return static_cast<float>(*value);
}

}  // namespace engine
