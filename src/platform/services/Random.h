#pragma once
// The game's random source: one 64-bit Mersenne Twister, seedable so that tests and the
// balance simulator replay exactly. Unseeded, it starts from a random seed.
#include <cstdint>

namespace pw {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // A value between the bounds, both included (order of the bounds does not matter).
    static float Range(float minInclusive, float maxInclusive);
    // An integer in [min, max). Equal bounds give min; reversed bounds give a value in
    // (max, min].
    static int Range(int minInclusive, int maxExclusive);
    // In [0, 1], both ends included.
    static float Value();
    static std::uint64_t NextUInt64();
};

}  // namespace pw
