#pragma once

#include <limits>

namespace game {

// Bonus on the cash value of every material, in percent, bought with cash.
// Priced in cash on a curve that steepens once the level passes 1000 and again past 100000.
class IncreaseMaterialValueCalculations {
public:
    IncreaseMaterialValueCalculations() = delete;

    static constexpr double MaxLevel = std::numeric_limits<double>::max();  // no practical limit
    static constexpr float PerLevelPercent = 1.0f;
    static constexpr double CashCostPerLevel = 500.0;

    // Saved level L (GeneralUpgradeModel.IncreaseMaterialValueLevel); 0 when no record is loaded.
    static float Level();
    static double Effect();           // L percent
    static double EffectNextLevel();  // L + 1 percent
    static double CashCost();         // cash for the next level: GetCostForCurrentPlusLevel(0)
    // 500 + (L + n)^k * 500, where k is 1.5 up to level 1000, 1.8 up to 100000 and 4 beyond, chosen
    // by the current level L alone.
    static double GetCostForCurrentPlusLevel(float n);
    // Factor of the cash value per level: 1 + Effect / 100.
    static double AppliedEffect();
};

}  // namespace game
