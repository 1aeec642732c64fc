/*
 * Works out how many tiles of each type a board gets, then deals them out one draw at a time.
 * DistributeTypes turns the inner cell count into counts per type, in pairs when fixBug is 1 and
 * otherwise in fours, so every count is even. DrawType uses those counts up, one tile per call,
 * until it returns -1. FillProblem repeats the arithmetic without building counts and returns a
 * message when the pictures or the cell count do not suit the mode.
 */
#include "board/pair_distribution.h"

#include <algorithm>
#include <cstdint>

#include "engine/log.h"

namespace lumora {
namespace {

// Inner cells of the board; sizes without inner cells give 0, and huge ones are capped so that
// the counts stay within int.
int InnerCells(int numRow, int numColl) {
    if (numRow < 3 || numColl < 3) return 0;
    const std::int64_t inner =
        static_cast<std::int64_t>(numRow - 2) * static_cast<std::int64_t>(numColl - 2);
    return static_cast<int>(std::min<std::int64_t>(inner, INT32_MAX - 1));
}

// Hands out `groups` groups of `size` tiles one each to types 0, 1, 2, ... and round again.
void RoundRobin(std::vector<int>& counts, int groups, int size) {
    // An empty counts would divide by zero here; callers pass at least one group, which also means
    // at least one type. Seven groups over three types go 3, 2, 2.
    const int types = static_cast<int>(counts.size());
    const int each = groups / types;
    const int rest = groups % types;
    for (int i = 0; i < types; ++i) counts[i] += size * (each + (i < rest ? 1 : 0));
}

}  // namespace

TypeCounts DistributeTypes(int numRow, int numColl, int artCount, int fixBug) {
    using engine::Log;
    using engine::Str;
    TypeCounts result;
    const int inner = InnerCells(numRow, numColl);
    if (artCount <= 0) {
        Log::Error(Str("No tile pictures for a ", numRow, "x", numColl, " board: no tiles placed"));
        return result;
    }
    if (inner % 2 != 0)
        Log::Warning(Str("Board ", numRow, "x", numColl, " has ", inner,
                         " inner cells: one cell stays empty"));

    if (fixBug == 1) {
        const int pairs = inner / 2;
        const int types = std::min(pairs, artCount);
        Log::Info(Str("Tile types: ", types));
        result.Counts.assign(static_cast<std::size_t>(types), 2);
        // With 140 inner cells and 40 pictures there are 70 pairs: 40 types start with 2 tiles,
        // and the 30 extra pairs bring types 0 to 29 up to 4.
        const int extra = pairs - types;
        if (extra > types) {
            Log::Warning(
                Str("Only ", artCount, " tile pictures for ", pairs,
                    " pairs: extra pairs go round-robin, some types get six or more tiles"));
        } else {
            for (int i = 0; i < extra; ++i) Log::Info(Str("Extra pair for type ", i));
        }
        if (extra > 0) RoundRobin(result.Counts, extra, 2);
    } else {
        const int groups = inner / 4;
        // At most one pair is left: 7 inner cells make one group and one pair, and the seventh
        // cell stays empty.
        const int pairsLeft = (inner - groups * 4) / 2;
        // A board too small for one group of four still gets its pair.
        int types = std::min(groups, artCount);
        if (types == 0 && pairsLeft > 0) types = 1;
        Log::Info(Str("Tile types: ", types));
        result.Counts.assign(static_cast<std::size_t>(types), 0);
        if (groups > types)
            Log::Warning(
                Str("Only ", artCount, " tile pictures for ", groups,
                    " groups of four: groups go round-robin, some types get eight or more tiles"));
        if (groups > 0) RoundRobin(result.Counts, groups, 4);
        if (pairsLeft > 0) {
            Log::Info(Str(inner, " inner cells are not a multiple of four: one pair for type 0"));
            RoundRobin(result.Counts, pairsLeft, 2);
        }
    }
    for (int count : result.Counts) result.Placed += count;
    return result;
}

std::string FillProblem(int numRow, int numColl, int artCount, int fixBug) {
    using engine::Str;
    const int inner = InnerCells(numRow, numColl);
    if (inner % 2 != 0) return "";
    if (fixBug == 1) {
        const int pairs = inner / 2;
        // Half the pairs, rounded up, keeps each type to two pairs at most: 71 pairs need 36
        // pictures.
        const int needed = (pairs + 1) / 2;
        if (artCount >= needed) return "";
        return Str(pairs, " pairs need at least ", needed,
                   " tile pictures in pair mode; the set has ", artCount);
    }
    if (inner % 4 != 0)
        return Str(inner,
                   " inner tiles are not a multiple of four, as the four-per-type mode needs");
    if (artCount >= inner / 4) return "";
    return Str(inner / 4, " groups of four need ", inner / 4,
               " tile pictures in the four-per-type mode; the set has ", artCount);
}

int DrawType(std::vector<int>& counts, engine::Random& random) {
    // Without this test the redraw loop below would never end once the counts are used up.
    if (std::none_of(counts.begin(), counts.end(), [](int n) { return n > 0; })) return -1;
    const int types = static_cast<int>(counts.size());
    // The draw picks a type without regard to how many tiles it has left; a used-up type is drawn
    // again.
    int type = random.Range(0, types);
    while (counts[type] <= 0) type = random.Range(0, types);
    --counts[type];
    return type;
}

}  // namespace lumora
