/*
 * Turns the saved level into a percentage bonus, a cash price and a damage factor; with no record
 * loaded the level is 0 and the factor is 1.
 */
#include "balance/IncreaseTeethDamageCalculations.h"

#include "balance/GeneralUpgradeFormulas.h"

namespace game {

float IncreaseTeethDamageCalculations::Level() {
    const GeneralUpgradeModel* levels = GeneralUpgradeFormulas::Levels();
    return levels ? levels->IncreaseTeethDamageLevel : 0.0f;
}

double IncreaseTeethDamageCalculations::Effect() {
    return static_cast<double>(Level()) * static_cast<double>(PerLevelPercent);
}

double IncreaseTeethDamageCalculations::EffectNextLevel() {
    return (static_cast<double>(Level()) + 1.0) * static_cast<double>(PerLevelPercent);
}

double IncreaseTeethDamageCalculations::CashCost() {
    return GetCostForCurrentPlusLevel(0.0f);
}

double IncreaseTeethDamageCalculations::GetCostForCurrentPlusLevel(float n) {
    return GeneralUpgradeFormulas::CashCost(CashCostPerLevel, Level(), n);
}

double IncreaseTeethDamageCalculations::AppliedEffect() {
    // Effect() is in percent, so 25 becomes a factor of 1.25 and 0 leaves the multiplied value
    // unchanged.
    return 1.0 + Effect() / 100.0;
}

}  // namespace game
