// The game's randomness: a seeded PCG32 generator with its own range mapping, so that a seed
// gives the same game on every compiler and standard library (the standard distributions differ
// between them). The engine runs two from one seed (engine.h): one for the rules and one for
// the looks, so a draw made for a picture never moves the deal.
// Integer ranges exclude their upper bound; float ranges include it.
#pragma once

#include <cstdint>

namespace engine {

// A seed for a second, unrelated stream made from `seed` (a SplitMix64 step of seed and
// `stream`): the same seed always gives the same pair of streams.
[[nodiscard]] std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream);

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Uniform integer in [min, max); returns min when max <= min.
    [[nodiscard]] int Range(int min, int max);
    // Uniform real in [min, max].
    [[nodiscard]] float Range(float min, float max);
    // Uniform real in [0, 1].
    [[nodiscard]] float Value();

    [[nodiscard]] std::uint32_t NextU32();

  private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 1;
};

}  // namespace engine
