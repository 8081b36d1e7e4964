#pragma once
// A seedable pseudo-random generator (xoshiro128**), uniform integers and floats in a range.
#include <cstdint>

namespace Gv {

class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    /// Seeds stream `stream` of `seed` (an attempt, a round): the pair is mixed into one well-spread
    /// value, so (seed, stream + 1) never replays (seed + 1, stream).
    void Seed(uint64_t seed, uint64_t stream);
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    float Value();
    uint32_t NextUInt();

private:
    uint32_t s[4];
};

}  // namespace Gv
