/*
 * Checks the text-to-number parsers against tables of accepted and refused texts and against the
 * exact edges of their types. An empty optional stands for refusal throughout, so one comparison
 * covers both a wrong value and a wrong decision to accept. The integer tests feed the same text
 * to signed and unsigned targets, since the target type sets both the limit and whether a minus is
 * allowed. The float tests build on the double ones: ParseFloat goes through ParseDouble and then
 * applies its own narrower range.
 */
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace engine {
namespace {

TEST(NumberText, IntegersReadTheWholeTextWithinTheirType) {
    struct Case {
        const char* text;
        std::optional<long long> asInt;  // as int
        std::optional<unsigned long long> asU64;
    };
    // 2147483648 and -2147483649 are refused for int at different points. The digit reader allows
    // magnitudes up to 2147483648 for the sake of the minimum, so ParseInt itself must turn away
    // the positive one, while the other already exceeds the limit.
    const Case cases[] = {
        {"0", 0, 0u},
        {"42", 42, 42u},
        {"-7", -7, std::nullopt},
        {"007", 7, 7u},
        {"2147483647", 2147483647, 2147483647u},
        {"-2147483648", -2147483648LL, std::nullopt},
        {"2147483648", std::nullopt, 2147483648u},
        {"-2147483649", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, 18446744073709551615u},
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int> i = ParseInt<int>(c.text);
        const std::optional<long long> wide = i ? std::optional<long long>(*i) : std::nullopt;
        EXPECT_EQ(wide, c.asInt);
        EXPECT_EQ(ParseInt<std::uint64_t>(c.text), c.asU64);
    }
}

TEST(NumberText, IntegersTakeAPlusSignOnlyWhenAsked) {
    EXPECT_EQ(ParseInt<int>("+5", {.plusSign = true}), 5);
    EXPECT_EQ(ParseInt<int>("-5", {.plusSign = true}), -5);
    EXPECT_EQ(ParseInt<int>("+", {.plusSign = true}), std::nullopt);
    // Only one sign is stripped, so the '-' left over is refused as a non-digit.
    EXPECT_EQ(ParseInt<int>("+-5", {.plusSign = true}), std::nullopt);
    EXPECT_EQ(ParseInt<unsigned>("-5", {.plusSign = true}), std::nullopt);
    // The smallest and largest of the narrow and the wide signed types.
    EXPECT_EQ(ParseInt<std::int8_t>("-128"), -128);
    EXPECT_EQ(ParseInt<std::int8_t>("128"), std::nullopt);
    // The magnitude 9223372036854775808 does not fit a signed 64-bit integer; ParseInt negates one
    // less than it and then subtracts 1, which stays in range.
    EXPECT_EQ(ParseInt<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseInt<std::int64_t>("9223372036854775808"), std::nullopt);
}

TEST(NumberText, RealsReadDecimalTextAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The digits before the exponent decide whether a zero result counts: "0e-999" names zero and
    // is kept, "1e-999" does not and is refused. "-0.000" matches 0.0 because negative zero
    // compares equal, so its sign goes unchecked.
    const Case cases[] = {
        {"5", 5.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"-2.25", -2.25},
        {"+0.75", 0.75},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"2.5e+1", 25.0},
        {"0.1", 0.1},
        {"1e308", 1e308},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1,5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5x", std::nullopt},
        {"1..5", std::nullopt},
        {"0x1p3", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"--1", std::nullopt},
        {"0e-999", 0.0},
        {"-0.000", 0.0},
        {"1e-999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDouble(c.text), c.value);
    }
}

TEST(NumberText, FloatsRefuseValuesBeyondTheirRange) {
    EXPECT_EQ(ParseFloat("0.5"), 0.5f);
    EXPECT_EQ(ParseFloat("-3.4e38"), -3.4e38f);
    EXPECT_EQ(ParseFloat("3.5e38"), std::nullopt);
    EXPECT_EQ(ParseFloat("1e300"), std::nullopt);
    // A nonzero double that becomes zero as a float is refused; 1e-40 below is under the smallest
    // normal float but still representable as a subnormal.
    EXPECT_EQ(ParseFloat("1e-50"), std::nullopt);
    EXPECT_EQ(ParseFloat("1e-40"), 1e-40f);
    // Correctly rounded, as a literal of the same text is.
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one.
    EXPECT_EQ(ParseFloat("16777217"), 16777216.0f);
}

// What std::to_chars writes for a float reads back as that float, up to the largest and down
// to the smallest; past the point where a text would round to an infinity, it is no float.
TEST(NumberText, FloatsWrittenAtTheEdgesOfTheRangeReadBack) {
    using L = std::numeric_limits<float>;
    for (const float f : {L::max(), -L::max(), std::nextafter(L::max(), 0.0f), L::min(),
                          L::denorm_min(), -L::denorm_min(), L::epsilon()}) {
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, f);
        // to_chars writes no terminating null, so the length has to come from the returned end
        // pointer.
        const std::string_view shortest(text, static_cast<std::size_t>(written.ptr - text));
        EXPECT_EQ(ParseFloat(shortest), f) << shortest;
    }
    // Below half a step past the largest float, a text rounds to it; from there on, it is out.
    EXPECT_EQ(ParseFloat("3.40282356e38"), L::max());
    // The cut-off is FLT_MAX + 2^103, about 3.402823568e38, which lies between this text and the
    // one above.
    EXPECT_EQ(ParseFloat("3.40282357e38"), std::nullopt);
    EXPECT_EQ(ParseFloat("-3.40282357e38"), std::nullopt);
}

}  // namespace
}  // namespace engine
