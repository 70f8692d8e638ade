#pragma once

#include <cstdint>

#include "balance/ElementType.h"

namespace game {

// Progress of one element as grinder teeth.
struct GrinderSaveData {
    game::ElementType ElementType = game::ElementType::Graphite;  // always equal to the map key
    bool Unlocked = false;
    float CurrentTeethDamageLevel = 0;
    std::int32_t CurrentTeethCountLevel = 0;
    float SpinLevel = 0;
    // The one-time gem reward for maxing out this grinder has been paid.
    bool GemCompletedRewardGiven = false;

    bool operator==(const GrinderSaveData&) const = default;
};

}  // namespace game
