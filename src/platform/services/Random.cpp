#include "platform/services/Random.h"

#include <algorithm>
#include <random>

namespace pw {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// n uniformly in [0, span) by multiply-shift: no dependence on the standard library's
// distribution algorithms, so sequences are the same with every toolchain.
std::uint64_t Below(std::uint64_t span) {
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(Engine()()) * span) >> 64);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Engine().seed(seed);
}

std::uint64_t Random::NextUInt64() {
    return Engine()();
}

float Random::Value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches 1 exactly.
    constexpr float kMax = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(Engine()() >> 40) / kMax;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float value = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding may step just past a bound; keep the promise that both bounds are limits.
    return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (minInclusive == maxExclusive) return minInclusive;
    if (minInclusive < maxExclusive) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
    return static_cast<int>(static_cast<std::int64_t>(maxExclusive) + 1 +
                            static_cast<std::int64_t>(Below(span)));
}

}  // namespace pw
