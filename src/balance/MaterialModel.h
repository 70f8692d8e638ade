#pragma once

#include "balance/ElementType.h"

namespace game {

// Fixed balance of one element in its material role. Levels are whole numbers even where the field is
// a float or a double. Single-precision fields hold exactly the float literal written in the table.
struct MaterialModel {
    game::ElementType ElementType = game::ElementType::Graphite;  // equal to its key in the table
    double UnlockCost = 0;         // cash; also the base of every material upgrade price
    double CashValuePerLevel = 0;  // cash per cash-value level, before multipliers
    double MaxCashValueLevel = 0;
    float SpawnTime = 0;                   // seconds between spawns at spawn-time level 0
    float SpawnTimeReductionPerLevel = 0;  // seconds off the interval per level
    float MaxSpawnTimeReductionLevel = 0;
    double Level5Health = 0;    // health of a Size5 block; smaller sizes derive from it
    float GravityPerLevel = 0;  // downward force added per gravity level to the base pull
    float GravityMaxLevel = 0;
};

}  // namespace game
