#pragma once

#include <cstdint>

#include "balance/GeneralUpgradeFacade.h"

namespace game {

// Tooth-damage bonus bought with gems, in percent: Effect = 2 * L; gems for the next level: 50 * (L + 1).
class IncreaseGemTeethDamageCalculations
    : public GeneralUpgradeFacade<GeneralUpgradeType::IncreaseTeethDamageGemCost> {
public:
    IncreaseGemTeethDamageCalculations() = delete;

    static constexpr std::int32_t MaxLevel = static_cast<std::int32_t>(row.maxLevel);
    static constexpr float PerLevelPercent = row.effectStep;
    static constexpr float GemCostPerLevel = static_cast<float>(row.costPerLevel);

    static double GemCost() { return GetCostForCurrentPlusLevel(0.0f); }
    // Factor of the tooth damage: 1 + Effect / 100.
    static double AppliedEffect() { return Applied(); }
};

}  // namespace game
