#pragma once

#include "balance/ElementType.h"

namespace game {

// Progress of one element as the falling material. Levels are whole numbers; the cash-value level
// is a double because it runs far past what a float holds exactly.
struct MaterialSaveData {
    game::ElementType ElementType = game::ElementType::Graphite;  // always equal to the map key
    bool Unlocked = false;
    double CashValueLevel = 0;
    float SpawnTimeLevel = 0;
    float GravityLevel = 0;

    bool operator==(const MaterialSaveData&) const = default;
};

}  // namespace game
