#include "engine/random.h"

namespace engine {

std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t z = seed + (stream + 1) * 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30u)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27u)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31u);
}

void Random::Seed(std::uint64_t seed) {
    // The PCG reference seeding: the stream constant must be odd.
    _state = 0;
    _inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    (void)NextU32();
    _state += seed;
    (void)NextU32();
}

std::uint32_t Random::NextU32() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t r = NextU32();
    while (r < limit) r = NextU32();
    return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

float Random::Value() {
    // 24 bits map exactly onto floats in [0, 1]; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextU32() >> 8u) / static_cast<float>((1u << 24u) - 1u);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace engine
