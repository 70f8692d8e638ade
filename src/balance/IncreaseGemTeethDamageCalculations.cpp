/*
 * Turns one saved level into a bonus percentage, a gem price and the factor that
 * GrinderCalculations multiplies into tooth damage.
 */
#include "balance/IncreaseGemTeethDamageCalculations.h"

#include "balance/GeneralUpgradeFormulas.h"

namespace game {

float IncreaseGemTeethDamageCalculations::Level() {
    const GeneralUpgradeModel* levels = GeneralUpgradeFormulas::Levels();
    return levels ? levels->IncreaseGemTeethDamageLevel : 0.0f;
}

double IncreaseGemTeethDamageCalculations::Effect() {
    // The base is 0, so level 0 gives no bonus.
    return GeneralUpgradeFormulas::LinearSingle(0.0f, PerLevelPercent, Level());
}

double IncreaseGemTeethDamageCalculations::EffectNextLevel() {
    return GeneralUpgradeFormulas::LinearSingle(0.0f, PerLevelPercent, Level() + 1.0f);
}

double IncreaseGemTeethDamageCalculations::GemCost() {
    return GetCostForCurrentPlusLevel(0.0f);
}

double IncreaseGemTeethDamageCalculations::GetCostForCurrentPlusLevel(float n) {
    return GeneralUpgradeFormulas::LinearSingle(GemCostPerLevel, GemCostPerLevel, Level() + n);
}

double IncreaseGemTeethDamageCalculations::AppliedEffect() {
    // Level 25 gives an effect of 50 and a factor of 1.5; level 0 gives the neutral factor 1.
    return 1.0 + Effect() / 100.0;
}

}  // namespace game
