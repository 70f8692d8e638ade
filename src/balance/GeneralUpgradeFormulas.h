#pragma once

#include <cmath>

#include "persistence/GeneralUpgradeModel.h"
#include "persistence/SaveGameController.h"

// Shared arithmetic of the general-upgrade calculation classes. Levels are whole numbers held in
// floats; the gem-priced upgrades work in single precision, the cash-priced ones in double.
namespace game::GeneralUpgradeFormulas {

// The live upgrade levels; nullptr when no record is loaded (every level then reads 0).
inline const GeneralUpgradeModel* Levels() {
    return SaveGameController::GetGeneralUpgradeModel();
}

// base + perLevel * level, in single precision, widened.
inline double LinearSingle(float base, float perLevel, float level) {
    const float value = base + perLevel * level;
    return static_cast<double>(value);
}

// Exponent of the cash price curve. It depends on the current level only, so previews of later levels
// keep the current steepness.
inline double CashCostExponent(float level) {
    if (level > 100000.0f) return 4.0;
    if (level > 1000.0f) return 1.8;
    return 1.5;
}

// 500 + (level + n)^k * 500: the sum in single precision, the power and the rest in double.
inline double CashCost(double costPerLevel, float level, float n) {
    const float target = level + n;
    return costPerLevel + std::pow(static_cast<double>(target), CashCostExponent(level)) * costPerLevel;
}

}  // namespace game::GeneralUpgradeFormulas
