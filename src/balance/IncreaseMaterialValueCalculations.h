#pragma once

#include "balance/GeneralUpgradeFacade.h"

namespace game {

// Bonus on the cash value of every material, in percent, bought with cash: Effect = L. Priced as the
// tooth-damage bonus: 500 + (L + n)^k * 500, k steepening past levels 1000 and 100000.
class IncreaseMaterialValueCalculations
    : public GeneralUpgradeFacade<GeneralUpgradeType::IncreaseMaterialValue> {
public:
    IncreaseMaterialValueCalculations() = delete;

    static constexpr double MaxLevel = row.maxLevel;  // no practical limit
    static constexpr float PerLevelPercent = row.effectStep;
    static constexpr double CashCostPerLevel = row.costPerLevel;

    static double CashCost() { return GetCostForCurrentPlusLevel(0.0f); }
    // Factor of the cash value per level: 1 + Effect / 100.
    static double AppliedEffect() { return Applied(); }
};

}  // namespace game
