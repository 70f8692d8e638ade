#pragma once

#include <cstdint>

#include "balance/GeneralUpgradeFacade.h"

namespace game {

// Chance in percent that a spawn brings a bomb instead of a block: 1 % at level 0, 6 % at the top.
// Effect = 1 + 0.01 * L; gems for the next level: 20 * (L + 1).
class IncreaseBombSpawnChanceCalculations
    : public GeneralUpgradeFacade<GeneralUpgradeType::IncreaseBombChance> {
public:
    IncreaseBombSpawnChanceCalculations() = delete;

    static constexpr std::int32_t MaxLevel = static_cast<std::int32_t>(row.maxLevel);
    static constexpr float PerLevelPercent = row.effectStep;
    static constexpr float GemCostPerLevel = static_cast<float>(row.costPerLevel);

    static double GemCost() { return GetCostForCurrentPlusLevel(0.0f); }
};

}  // namespace game
