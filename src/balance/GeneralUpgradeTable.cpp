#include "balance/GeneralUpgradeTable.h"

#include <cmath>

namespace game::GeneralUpgradeTable {
namespace {

// base + step * level, in single precision, widened.
double LinearSingle(float base, float step, float level) {
    const float value = base + step * level;
    return static_cast<double>(value);
}

}  // namespace

float Level(const GeneralUpgradeRow& row, const GeneralUpgradeModel* levels) {
    return levels ? levels->*row.level : 0.0f;
}

double Effect(const GeneralUpgradeRow& row, float level) {
    if (row.cost == UpgradeCostCurve::Linear) return LinearSingle(row.effectBase, row.effectStep, level);
    return static_cast<double>(row.effectBase) +
           static_cast<double>(level) * static_cast<double>(row.effectStep);
}

double EffectNextLevel(const GeneralUpgradeRow& row, float level) {
    if (row.cost == UpgradeCostCurve::Linear)
        return LinearSingle(row.effectBase, row.effectStep, level + 1.0f);
    return static_cast<double>(row.effectBase) +
           (static_cast<double>(level) + 1.0) * static_cast<double>(row.effectStep);
}

double AppliedEffect(const GeneralUpgradeRow& row, float level) {
    return 1.0 + Effect(row, level) / 100.0;
}

double CashCostExponent(float level) {
    if (level > 100000.0f) return 4.0;
    if (level > 1000.0f) return 1.8;
    return 1.5;
}

double Cost(const GeneralUpgradeRow& row, float level, float n) {
    // The sum of the levels in single precision, as the saved levels are.
    const float target = level + n;
    if (row.cost == UpgradeCostCurve::Linear) {
        const auto perLevel = static_cast<float>(row.costPerLevel);
        return LinearSingle(perLevel, perLevel, target);
    }
    return row.costPerLevel +
           std::pow(static_cast<double>(target), CashCostExponent(level)) * row.costPerLevel;
}

}  // namespace game::GeneralUpgradeTable
