// How many tiles of each type a new board gets, and the draw that picks a type for each cell.
// The game controller calls DistributeTypes once per new board and DrawType for every inner
// cell it fills; creating the tiles and their art is its own job.
// Every type always gets an even number of tiles, so a board can always be cleared.
#pragma once

#include <string>
#include <vector>

#include "engine/random.h"

namespace lumora {

struct TypeCounts {
    // Tiles per type; index = tile type (Loai).
    std::vector<int> Counts;
    // Tiles placed in all; one below the inner cell count when that count is odd.
    int Placed = 0;
};

// Types and counts for a board of numRow x numColl cells (ring included) with artCount tile
// pictures. With fixBug == 1 (pair mode) each type gets a pair, as many types as there are
// pairs or pictures, and any pairs left over go one each to types 0, 1, 2, ...; otherwise
// (four-per-type mode) each of inner cells / 4 types gets four. Sizes or picture counts the
// levels never use are still handled: extra pairs go round-robin, a cell left over stays empty,
// and each such case logs a warning.
[[nodiscard]] TypeCounts DistributeTypes(int numRow, int numColl, int artCount, int fixBug);

// Why a board of numRow x numColl cells cannot be dealt as its mode deals it with artCount
// pictures, or "" when it can: pair mode gives each type at most one extra pair, so it needs at
// least half as many pictures as pairs; four-per-type mode needs the inner cells to be a
// multiple of four and a picture per four. An odd inner count is a fault of its own, not told
// here. DistributeTypes deals such boards anyway (see above); the operator's checker reports them.
[[nodiscard]] std::string FillProblem(int numRow, int numColl, int artCount, int fixBug);

// Draws a type uniformly among the types that still have tiles (every type equally likely,
// however many tiles it has left), takes one tile from its count and returns it. Returns -1,
// drawing nothing, when no tiles are left.
int DrawType(std::vector<int>& counts, engine::Random& random);

}  // namespace lumora
