#pragma once

#include <cstdint>

#include "balance/ElementType.h"
#include "balance/GeneralUpgradeFacade.h"

namespace game {

// Chance in percent that a breaking block brings gem pieces, and the gem worth of those pieces.
// Effect = 1 + 0.01 * L; gems for the next level: 20 * (L + 1).
class IncreaseGemChanceCalculations : public GeneralUpgradeFacade<GeneralUpgradeType::IncreaseGemChance> {
public:
    IncreaseGemChanceCalculations() = delete;

    static constexpr std::int32_t MaxLevel = static_cast<std::int32_t>(row.maxLevel);
    static constexpr float PerLevelPercent = row.effectStep;
    static constexpr float GemCostPerLevel = static_cast<float>(row.costPerLevel);

    static double GemCost() { return GetCostForCurrentPlusLevel(0.0f); }

    // Gems one gem piece of `type` is worth: (value + 1) / 10, and 0.1 for anything outside the table.
    static float GetGemValue(ElementType type);
};

}  // namespace game
