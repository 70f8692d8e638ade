#pragma once

#include <cstdint>

#include "balance/ElementType.h"

namespace game {

// Fixed balance of one element in its grinder-teeth role. Levels are whole numbers even where the field
// is a float. Single-precision fields hold exactly the float literal written in the table.
struct GrinderModel {
    ElementType TeethMaterial = ElementType::Graphite;  // equal to its key in the table
    double UnlockCost = 0;                              // cash; also the base of every grinder upgrade price
    double DamagePerLevel = 0;                          // tooth damage per damage level, before multipliers
    float MaxDamageLevel = 0;
    std::int32_t MaxTeethLevel = 0;  // a grinder carries teeth level + 1 teeth
    float SpinSpeedPerLevel = 0;     // degrees per second added per spin level to the base speed
    float MaxSpinLevel = 0;
    float GemCompletionReward = 0;  // gems paid once when damage, spin and teeth are all maxed
};

}  // namespace game
