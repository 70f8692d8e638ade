/*
 * Derives the bomb chance and its gem price from one saved level, which each method reads again,
 * so a changed level shows at the next call.
 */
#include "balance/IncreaseBombSpawnChanceCalculations.h"

#include "balance/GeneralUpgradeFormulas.h"

namespace game {

float IncreaseBombSpawnChanceCalculations::Level() {
    const GeneralUpgradeModel* levels = GeneralUpgradeFormulas::Levels();
    return levels ? levels->IncreaseBombChanceLevel : 0.0f;
}

double IncreaseBombSpawnChanceCalculations::Effect() {
    return GeneralUpgradeFormulas::LinearSingle(1.0f, PerLevelPercent, Level());
}

double IncreaseBombSpawnChanceCalculations::EffectNextLevel() {
    return GeneralUpgradeFormulas::LinearSingle(1.0f, PerLevelPercent, Level() + 1.0f);
}

double IncreaseBombSpawnChanceCalculations::GemCost() {
    return GetCostForCurrentPlusLevel(0.0f);
}

double IncreaseBombSpawnChanceCalculations::GetCostForCurrentPlusLevel(float n) {
    // At level 4 with n = 0 this is 20 + 20 * 4 = 100 gems.
    return GeneralUpgradeFormulas::LinearSingle(GemCostPerLevel, GemCostPerLevel, Level() + n);
}

}  // namespace game
