/*
 * Combines the fixed balance row of an element with its saved levels to get spawn interval, pull,
 * cash, health, tint and prices. Figures for the selected element start from Selected(), take the
 * row from ModelOf and the levels from LevelsOf, and keep nothing between calls. The selected
 * element's cash methods delegate to the versions that take an element, so both give the same
 * figure. ModelOf and LevelsOf substitute for a missing row or entry, which lets the formulas read
 * fields without null checks.
 */
#include "balance/MaterialCalculations.h"

#include <stdexcept>

#include "balance/ElementHelper.h"
#include "balance/ExternalMultipliers.h"
#include "balance/IncreaseMaterialValueCalculations.h"
#include "balance/MaterialData.h"
#include "persistence/SaveGameController.h"

namespace game {
namespace {

const MaterialModel& ModelOf(ElementType type) {
    const MaterialModel* model = MaterialData::GetMaterialData(type);
    // The fallback is dereferenced unchecked, so the table must keep a row for Graphite.
    return model ? *model : *MaterialData::GetMaterialData(ElementType::Graphite);
}

// Levels of `type`; all 0 when the save has no entry for it.
const MaterialSaveData& LevelsOf(ElementType type) {
    // Static because the function returns a reference, which has to outlive the call.
    static const MaterialSaveData kNoProgress{};
    const MaterialSaveData* saved = SaveGameController::GetMaterialSaveData(type);
    return saved ? *saved : kNoProgress;
}

ElementType Selected() {
    return SaveGameController::GetSelectedMaterialType();
}

double NextLevelPrice(double costPerLevel, double level) {
    // The next level costs one base plus one more per level held: Sodium's base is 0.3 * 5 = 1.5,
    // so going from level 2 to 3 costs 1.5 + 1.5 * 2 = 4.5.
    return costPerLevel + costPerLevel * level;
}

}  // namespace

MaterialSize MaterialCalculations::SpawnSize() {
    return MaterialSize::Size5;
}
game::ElementType MaterialCalculations::ElementType() {
    return Selected();
}
game::MaterialSaveData* MaterialCalculations::MaterialSaveData() {
    // Passes the pointer on without the all-zero fallback of LevelsOf, so callers must check it
    // for null.
    return SaveGameController::GetMaterialSaveData(Selected());
}
const MaterialModel& MaterialCalculations::LocalData() {
    return ModelOf(Selected());
}

double MaterialCalculations::CostPerLevel() {
    return kUpgradePriceFactor * LocalData().UnlockCost;
}
float MaterialCalculations::BaseSpawnTime() {
    return LocalData().SpawnTime;
}
float MaterialCalculations::SpawnTimeReductionPerLevel() {
    return LocalData().SpawnTimeReductionPerLevel;
}
float MaterialCalculations::CurrentSpawnTimeLevel() {
    return LevelsOf(Selected()).SpawnTimeLevel;
}
float MaterialCalculations::MaxSpawnTimeLevel() {
    return LocalData().MaxSpawnTimeReductionLevel;
}

float MaterialCalculations::SpawnSpeed() {
    // Graphite at its highest level 9 gives 10 - 1 * 9 = 1 second; the interval stays positive as
    // long as the level keeps to MaxSpawnTimeLevel().
    return BaseSpawnTime() - SpawnTimeReductionPerLevel() * CurrentSpawnTimeLevel();
}

double MaterialCalculations::SpawnSpeedCost() {
    return NextLevelPrice(CostPerLevel(), static_cast<double>(CurrentSpawnTimeLevel()));
}

float MaterialCalculations::BaseGravity() {
    return kBaseGravity;
}
float MaterialCalculations::GravityPerLevel() {
    return LocalData().GravityPerLevel;
}
float MaterialCalculations::CurrentGravityLevel() {
    return LevelsOf(Selected()).GravityLevel;
}
float MaterialCalculations::MaxGravityLevel() {
    return LocalData().GravityMaxLevel;
}
float MaterialCalculations::Gravity() {
    return kBaseGravity + GravityPerLevel() * CurrentGravityLevel();
}

double MaterialCalculations::GravityCost() {
    return NextLevelPrice(CostPerLevel(), static_cast<double>(CurrentGravityLevel()));
}

double MaterialCalculations::CurrentCashValueLevel() {
    return LevelsOf(Selected()).CashValueLevel;
}
double MaterialCalculations::CashValuePerLevel() {
    return GetCashValuePerLevel(Selected());
}
double MaterialCalculations::MaxCashValueLevel() {
    return LocalData().MaxCashValueLevel;
}
double MaterialCalculations::CashValue() {
    return GetCashValue(Selected());
}
double MaterialCalculations::CashValueCost() {
    return NextLevelPrice(CostPerLevel(), CurrentCashValueLevel());
}

// The parameter type needs the game:: prefix because ElementType inside this class names the
// member function.
double MaterialCalculations::GetCashValuePerLevel(game::ElementType type) {
    return ModelOf(type).CashValuePerLevel * IncreaseMaterialValueCalculations::AppliedEffect() *
           ExternalMultipliers::MaterialFurnanceAppliedEffect() * kCashValueFactor;
}

double MaterialCalculations::GetCashValue(game::ElementType type) {
    const double perLevel = GetCashValuePerLevel(type);
    // Level 0 already pays one full step. Graphite at level 2 with both outside factors at 1 has a
    // step of 0.01 * 7 = 0.07 and pays 0.07 + 0.07 * 2 = 0.21.
    return perLevel + perLevel * LevelsOf(type).CashValueLevel;
}

float MaterialCalculations::GetCurrentGravity(game::ElementType type) {
    return kBaseGravity + ModelOf(type).GravityPerLevel * LevelsOf(type).GravityLevel;
}

double MaterialCalculations::GetMaterialHealth(game::ElementType type, MaterialSize size) {
    const double health = ModelOf(type).Level5Health;
    // The divisor is 6 minus the size value, so Size3 gets a third and SizeSmallest a sixth of the
    // full health.
    switch (size) {
        case MaterialSize::Size5:
            return health;
        case MaterialSize::Size4:
            return health * 0.5;
        case MaterialSize::Size3:
            return health / 3.0;
        case MaterialSize::Size2:
            return health * 0.25;
        case MaterialSize::Size1:
            return health / 5.0;
        case MaterialSize::SizeSmallest:
            return health / 6.0;
    }
    // Reached when the integer behind `size` matches no enumerator, since each case above returns.
    throw std::out_of_range("GetMaterialHealth");
}

pw::Color MaterialCalculations::GetMaterialColor(game::ElementType type, MaterialSize size) {
    float factor = 1.0f;
    switch (size) {
        case MaterialSize::Size5:
            // The full-size colour is returned untouched, alpha included, whereas the smaller
            // sizes get their alpha set to 1 below.
            return ElementHelper::GetElementColor(type);
        case MaterialSize::Size4:
            factor = 0.9f;
            break;
        case MaterialSize::Size3:
            factor = 0.8f;
            break;
        case MaterialSize::Size2:
            factor = 0.7f;
            break;
        case MaterialSize::Size1:
            factor = 0.6f;
            break;
        case MaterialSize::SizeSmallest:
            factor = 0.5f;
            break;
        default:
            throw std::out_of_range("GetMaterialColor");
    }
    const pw::Color color = ElementHelper::GetElementColor(type);
    return pw::Color(color.r * factor, color.g * factor, color.b * factor, 1.0f);
}

}  // namespace game
