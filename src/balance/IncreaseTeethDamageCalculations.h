#pragma once

#include "balance/GeneralUpgradeFacade.h"

namespace game {

// Tooth-damage bonus bought with cash, in percent: Effect = L. Priced 500 + (L + n)^k * 500 on a
// curve that steepens once the level passes 1000 and again past 100000 (k chosen by L alone).
class IncreaseTeethDamageCalculations : public GeneralUpgradeFacade<GeneralUpgradeType::IncreaseTeethDamage> {
public:
    IncreaseTeethDamageCalculations() = delete;

    static constexpr double MaxLevel = row.maxLevel;  // no practical limit
    static constexpr float PerLevelPercent = row.effectStep;
    static constexpr double CashCostPerLevel = row.costPerLevel;

    static double CashCost() { return GetCostForCurrentPlusLevel(0.0f); }
    // Factor of the tooth damage: 1 + Effect / 100.
    static double AppliedEffect() { return Applied(); }
};

}  // namespace game
