// The saved form of a board in play: every cell of the grid, ring included, in row-major order,
// "-1" for an empty cell and the tile type for a tile, joined by ",". The game controller saves
// it when the player leaves and reads it back on resume; DecodeBoard checks the text so that
// a damaged save is refused with a message, and building the tiles is left to the controller.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/grid.h"

namespace lumora {

// loaiOf(cell) gives a tile's type.
template <class T, class LoaiOf>
[[nodiscard]] std::string EncodeBoard(const Grid<T>& grid, LoaiOf&& loaiOf) {
    std::string text;
    text.reserve(static_cast<std::size_t>(grid.Rows()) * static_cast<std::size_t>(grid.Cols()) * 3);
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            if (r != 0 || c != 0) text += ',';
            const T& cell = grid(r, c);
            text += IsEmpty(cell) ? std::string("-1") : std::to_string(loaiOf(cell));
        }
    }
    return text;
}

// A checked board: Board holds the types (-1 for empty) when the text is valid, else Error says
// what is wrong with it.
struct DecodedBoard {
    std::optional<Grid<int>> Board;
    std::string Error;

    bool Ok() const { return Board.has_value(); }
};

// Reads a board of rows x cols cells with tile types 0..typeCount-1. The text is refused when
// the size is unusable, the entry count differs from rows x cols, an entry is neither "-1" nor
// such a type, a tile sits on the ring, or a type has an odd number of tiles (it could never be
// cleared). Spaces around an entry are allowed.
[[nodiscard]] DecodedBoard DecodeBoard(std::string_view text, int rows, int cols, int typeCount);

}  // namespace lumora
