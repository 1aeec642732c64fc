// The game controller's timings in one table, in seconds of game time: how long the board's own
// motions last and when the idle effects come. Rules that count time (the level limit, the score
// window) are the level clock's (level_clock.h).
#pragma once

namespace lumora {

struct GameTimings {
    // From a match to its win-or-deadlock test: the slide of the level's shifting rule (below)
    // has ended by then.
    float MatchToWinTest;
    // One tile sliding into the cell a match emptied.
    float Slide;
    // One pair of tiles trading places in a shuffle pass.
    float ShuffleSwap;
    // From a shuffle pass to the test whether another is needed.
    float ShufflePass;
    // A board's tiles grow to full size row by row: row r starts r / TileGrowRowsPerSecond
    // seconds after the board is built.
    float TileGrow;
    float TileGrowRowsPerSecond;
    // The idle flash sweep and the bird calls: first after a while, then again and again.
    float IdleFirst;
    float IdleEvery;
    // Between two columns (or rows) of a flash sweep.
    float FlashSweepStep;
};

inline constexpr GameTimings kGameTimings{
    .MatchToWinTest = 0.51f,
    .Slide = 0.5f,
    .ShuffleSwap = 0.2f,
    .ShufflePass = 0.3f,
    .TileGrow = 0.3f,
    .TileGrowRowsPerSecond = 100,
    .IdleFirst = 10,
    .IdleEvery = 15,
    .FlashSweepStep = 0.04f,
};

}  // namespace lumora
