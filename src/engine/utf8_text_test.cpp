#include "engine/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

#define R "\xEF\xBF\xBD"  // U+FFFD

TEST(Utf8Text, EachBrokenStretchBecomesOneReplacementCharacter) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xB1",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xB1"},
        {"\xFF", R},
        {"a\xFF\xFE\x62", "a" R R "b"},
        {"\x80", R},          // a continuation byte alone
        {"\xC3", R},          // cut short at the end
        {"\xF0\x9F\x90", R},  // four-byte sequence cut short: one character
        {"a\xF0\x9F\x98\x62", "a" R "b"},  // ... and the next character survives
        {"\xC0\x80", R R},              // overlong NUL
        {"\xE0\x80\xAF", R R R},        // overlong '/'
        {"\xED\xA0\x80", R R R},        // a surrogate
        {"\xF4\x90\x80\x80", R R R R},  // above U+10FFFF
        {"\xF5\x80", R R},
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is a character
        // The Unicode standard's example of maximal subparts.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a" R R R "b" R "c" R R "d"},
    };
    for (const Case& c : cases) {
        const std::string repaired = ValidUtf8(c.in);
        EXPECT_EQ(repaired, c.out) << c.in;
        EXPECT_TRUE(IsValidUtf8(repaired)) << c.in;
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out) << c.in;
    }
}

#undef R

}  // namespace
}  // namespace engine
