#pragma once

#include <cstdint>

namespace engine {

// Seeded pseudo-random numbers that come out the same on every platform and standard library:
// xoshiro256** seeded through splitmix64, unbiased ranges by rejection.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    // Restarts the sequence for this seed.
    void Seed(uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when max <= min.
    int Range(int minInclusive, int maxExclusive);

    // Uniform float in [0, 1).
    float Value();

    // Next raw 64-bit output of the generator.
    uint64_t NextU64();

private:
    uint64_t state_[4] = {};
};

}  // namespace engine
