/*
 * Reads the saved level afresh on every call and feeds it to the shared linear formula for both
 * income and price.
 */
#include "balance/IncreaseOfflineGemsCalculations.h"

#include "balance/GeneralUpgradeFormulas.h"

namespace game {

float IncreaseOfflineGemsCalculations::Level() {
    const GeneralUpgradeModel* levels = GeneralUpgradeFormulas::Levels();
    return levels ? levels->OfflineGemsLevel : 0.0f;
}

double IncreaseOfflineGemsCalculations::Effect() {
    return GeneralUpgradeFormulas::LinearSingle(0.0f, static_cast<float>(PerLevel), Level());
}

double IncreaseOfflineGemsCalculations::EffectNextLevel() {
    return GeneralUpgradeFormulas::LinearSingle(0.0f, static_cast<float>(PerLevel), Level() + 1.0f);
}

double IncreaseOfflineGemsCalculations::GemCost() {
    return GetCostForCurrentPlusLevel(0.0f);
}

double IncreaseOfflineGemsCalculations::GetCostForCurrentPlusLevel(float n) {
    // Base and step are both 1500, so at level 2 with n = 0 the price is 1500 + 1500 * 2 = 4500.
    return GeneralUpgradeFormulas::LinearSingle(GemCostPerLevel, GemCostPerLevel, Level() + n);
}

}  // namespace game
