/*
 * Turns saved board text back into a grid of tile types, or into a message naming the first
 * problem found. DecodeBoard checks the size, then the number of entries, then walks the entries
 * in row-major order, and finally checks that each type's count is even. Each later step relies on
 * the earlier ones, so their order matters. The result gets its grid only after the last check, so
 * a refused text never yields a partly filled board.
 */
#include "board/board_text.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/log.h"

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

// -1 for "-1", the type for a decimal number below typeCount, nothing otherwise.
std::optional<int> ParseEntry(std::string_view entry, int typeCount) {
    const std::string_view s = Trim(entry);
    if (s == "-1") return -1;
    if (s.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after every digit keeps the value small, so a long run of digits cannot
        // overflow: with typeCount 6, "99999999999999999999" is refused at its first 9.
        if (value >= typeCount) return std::nullopt;
    }
    return static_cast<int>(value);
}

DecodedBoard Refuse(std::string message) {
    DecodedBoard result;
    result.Error = std::move(message);
    return result;
}

}  // namespace

DecodedBoard DecodeBoard(std::string_view text, int rows, int cols, int typeCount) {
    using engine::Str;
    if (!GridSizeUsable(rows, cols))
        return Refuse(Str("Saved board size ", rows, "x", cols, " is not usable"));

    const std::size_t expected = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    // One more than the number of commas, so empty text counts as one entry and a trailing comma
    // adds an empty one.
    std::size_t entries = 1;
    for (char c : text) entries += c == ',' ? 1 : 0;
    if (entries != expected)
        return Refuse(Str("Saved board has ", entries, " entries, expected ", expected, " for ",
                          rows, "x", cols));

    Grid<int> board(rows, cols);
    std::vector<int> perType(static_cast<std::size_t>(typeCount > 0 ? typeCount : 0), 0);
    std::size_t start = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::size_t end = text.find(',', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view entry = text.substr(start, end - start);
            // After the last entry this is one past the text's end, where substr would throw; the
            // matching entry count ensures that no further read follows.
            start = end + 1;
            const std::optional<int> value = ParseEntry(entry, typeCount);
            if (!value)
                return Refuse(Str("Saved board entry ", r * cols + c, " at (", r, ",", c, ") '",
                                  entry, "' is not -1 or a tile type below ", typeCount));
            const bool ring = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
            if (*value >= 0 && ring)
                return Refuse(Str("Saved board has a tile on the outer ring at (", r, ",", c, ")"));
            // ParseEntry has kept the value below typeCount, so the index fits perType.
            if (*value >= 0) ++perType[static_cast<std::size_t>(*value)];
            board(r, c) = *value;
        }
    }
    for (std::size_t type = 0; type < perType.size(); ++type)
        if (perType[type] % 2 != 0)
            return Refuse(Str("Saved board has ", perType[type], " tiles of type ", type,
                              ", which can never all be matched"));

    DecodedBoard result;
    result.Board = std::move(board);
    return result;
}

}  // namespace lumora
