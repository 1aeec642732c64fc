// The game's one source of randomness: a seeded PCG32 generator with its own range mapping, so
// that a seed gives the same game on every compiler and standard library (the standard
// distributions differ between them).
// Integer ranges exclude their upper bound; float ranges include it.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    // Uniform real in [min, max].
    float Range(float min, float max);
    // Uniform real in [0, 1].
    float Value();

    std::uint32_t NextU32();

  private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 1;
};

}  // namespace engine
