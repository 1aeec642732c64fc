// A level's "time:columns:rows" text, as the remote configuration's level table gives it. A text
// that reads must give back the same sizes when written out and read again, the chosen sizes
// are the parsed ones or the built-in ones, and a board of any size the rules accept can be
// dealt: every type an even number of times, no tile on the ring, a text the saved-game check
// takes back.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "board/grid.h"
#include "board/level_table.h"
#include "board/pair_distribution.h"
#include "engine/random.h"
#include "fuzz_support.h"

namespace {

using fuzzing::Fail;
using lumora::LevelDims;

bool Same(const LevelDims& a, const LevelDims& b) {
    return a.MaxTime == b.MaxTime && a.NumColl == b.NumColl && a.NumRow == b.NumRow;
}

std::string Written(const LevelDims& dims) {
    char time[64];
    const auto end = std::to_chars(time, time + sizeof time, dims.MaxTime).ptr;
    return std::string(time, end) + ":" + std::to_string(dims.NumColl) + ":" +
           std::to_string(dims.NumRow);
}

// Deals a new board the way a level starts one, and checks it.
void Deal(const LevelDims& dims, int artCount, int fixBug) {
    const lumora::TypeCounts counts =
        lumora::DistributeTypes(dims.NumRow, dims.NumColl, artCount, fixBug);
    const int inner = (dims.NumRow - 2) * (dims.NumColl - 2);
    if (counts.Placed > inner || counts.Placed < inner - 1)
        Fail("a dealt board does not fill its inner cells");
    std::vector<int> left = counts.Counts;
    for (int n : left)
        if (n < 0 || n % 2 != 0) Fail("a dealt type has an odd or negative count");
    engine::Random random(static_cast<std::uint64_t>(inner) * 31 + artCount);
    lumora::Grid<int> board(dims.NumRow, dims.NumColl);
    int placed = 0;
    for (int r = 0; r < dims.NumRow; ++r)
        for (int c = 0; c < dims.NumColl; ++c) {
            const bool ring = r == 0 || c == 0 || r == dims.NumRow - 1 || c == dims.NumColl - 1;
            board(r, c) = ring ? -1 : lumora::DrawType(left, random);
            if (board(r, c) >= 0) ++placed;
        }
    if (placed != counts.Placed) Fail("the draw placed another number of tiles than dealt");
    std::string text;
    for (int r = 0; r < dims.NumRow; ++r)
        for (int c = 0; c < dims.NumColl; ++c)
            text += (r || c ? "," : "") + std::to_string(board(r, c));
    const int types = static_cast<int>(counts.Counts.size());
    const lumora::DecodedBoard decoded = lumora::DecodeBoard(text, dims.NumRow, dims.NumColl, types);
    if (!decoded.Ok() || !(*decoded.Board == board))
        Fail("a dealt board is not taken back by the saved-game check");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    const std::string_view text = fuzzing::AsText(data, size);
    const std::optional<LevelDims> parsed = lumora::ParseLevelDims(text);
    for (int level : {0, 6, 17, 40}) {
        const LevelDims chosen = lumora::LevelDimsFor(text, level);
        if (!Same(chosen, parsed ? *parsed : lumora::FallbackLevelDims(level)))
            Fail("the chosen sizes are neither the parsed nor the built-in ones");
    }
    if (!parsed) return 0;
    if (!std::isfinite(parsed->MaxTime)) Fail("a level time that is not finite was read");
    const std::optional<LevelDims> again = lumora::ParseLevelDims(Written(*parsed));
    if (!again || !Same(*again, *parsed)) Fail("sizes written out do not read back the same");
    if (!lumora::DimsUsable(*parsed)) return 0;
    // The art count and the deal mode come from the last byte, so both modes and small and
    // large picture sets meet every size.
    const std::uint8_t last = data[size - 1];
    Deal(*parsed, 1 + last % 64, last & 0x80 ? 1 : 0);
    return 0;
}
