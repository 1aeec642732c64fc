#include "board/level_table.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/grid.h"
#include "engine/number_text.h"

namespace lumora {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A whole field as an int: surrounding spaces and one leading sign allowed, nothing else, and
// out-of-range values fail rather than wrap.
std::optional<int> ParseIntField(std::string_view field) {
    return engine::ParseInt<int>(Trim(field), {.plusSign = true});
}

// A whole field as a finite float: spaces, a sign, digits with an optional decimal point
// ("5", "5.", ".5", "5.25") and an optional exponent. The decimal point is always '.', whatever
// the device's language.
std::optional<float> ParseFloatField(std::string_view field) {
    return engine::ParseFloat(Trim(field));
}

}  // namespace

LevelDims FallbackLevelDims(int level) {
    if (level <= 5) return {60.0f, 8, 8};
    if (level <= 8) return {50.0f, 8, 8};
    if (level <= 17) return {200.0f, 10, 10};
    return {500.0f, 12, 16};
}

std::optional<LevelDims> ParseLevelDims(std::string_view text) {
    std::string_view fields[3];
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        const std::string_view field = text.substr(
            start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (count == 3) return std::nullopt;
        fields[count++] = field;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (count != 3) return std::nullopt;

    const std::optional<float> time = ParseFloatField(fields[0]);
    const std::optional<int> cols = ParseIntField(fields[1]);
    const std::optional<int> rows = ParseIntField(fields[2]);
    if (!time || !cols || !rows) return std::nullopt;
    return LevelDims{*time, *cols, *rows};
}

LevelDims LevelDimsFor(std::string_view text, int level) {
    if (const std::optional<LevelDims> parsed = ParseLevelDims(text)) return *parsed;
    return FallbackLevelDims(level);
}

bool DimsUsable(const LevelDims& dims) {
    return GridSizeUsable(dims.NumRow, dims.NumColl) && std::isfinite(dims.MaxTime) &&
           dims.MaxTime > 0;
}

int MoveType(int level) {
    return level >= 6 ? (level - 5) % 9 : 0;
}

}  // namespace lumora
