/*
 * Turns one saved level into a value bonus and a cash price.
 */
#include "balance/IncreaseMaterialValueCalculations.h"

#include "balance/GeneralUpgradeFormulas.h"

namespace game {

float IncreaseMaterialValueCalculations::Level() {
    const GeneralUpgradeModel* levels = GeneralUpgradeFormulas::Levels();
    return levels ? levels->IncreaseMaterialValueLevel : 0.0f;
}

double IncreaseMaterialValueCalculations::Effect() {
    return static_cast<double>(Level()) * static_cast<double>(PerLevelPercent);
}

double IncreaseMaterialValueCalculations::EffectNextLevel() {
    // Widened before adding 1, because a float can no longer represent every whole number above
    // 16777216 and the step could be lost.
    return (static_cast<double>(Level()) + 1.0) * static_cast<double>(PerLevelPercent);
}

double IncreaseMaterialValueCalculations::CashCost() {
    return GetCostForCurrentPlusLevel(0.0f);
}

double IncreaseMaterialValueCalculations::GetCostForCurrentPlusLevel(float n) {
    // At level 3 with n = 1 this is 500 + 4^1.5 * 500 = 4500.
    return GeneralUpgradeFormulas::CashCost(CashCostPerLevel, Level(), n);
}

double IncreaseMaterialValueCalculations::AppliedEffect() {
    return 1.0 + Effect() / 100.0;
}

}  // namespace game
