#include "balance/MaterialCalculations.h"

#include <stdexcept>

#include "balance/ElementHelper.h"
#include "balance/ExternalMultipliers.h"
#include "balance/GeneralUpgradeTable.h"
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

MaterialInputs MaterialCalculations::Live() {
    return Live(Selected());
}
MaterialInputs MaterialCalculations::Live(game::ElementType type) {
    return {ModelOf(type), LevelsOf(type), SaveGameController::GetGeneralUpgradeModel()};
}

// ---- Pure formulas ----

double MaterialCalculations::CostPerLevel(const MaterialInputs& in) {
    return kUpgradePriceFactor * in.model.UnlockCost;
}

float MaterialCalculations::SpawnSpeed(const MaterialInputs& in) {
    return in.model.SpawnTime - in.model.SpawnTimeReductionPerLevel * in.levels.SpawnTimeLevel;
}
double MaterialCalculations::SpawnSpeedCost(const MaterialInputs& in) {
    return NextLevelPrice(CostPerLevel(in), static_cast<double>(in.levels.SpawnTimeLevel));
}

float MaterialCalculations::Gravity(const MaterialInputs& in) {
    return kBaseGravity + in.model.GravityPerLevel * in.levels.GravityLevel;
}
double MaterialCalculations::GravityCost(const MaterialInputs& in) {
    return NextLevelPrice(CostPerLevel(in), static_cast<double>(in.levels.GravityLevel));
}

double MaterialCalculations::CashValuePerLevel(const MaterialInputs& in) {
    const GeneralUpgradeRow& value = GeneralUpgradeTable::Get(GeneralUpgradeType::IncreaseMaterialValue);
    return in.model.CashValuePerLevel *
           GeneralUpgradeTable::AppliedEffect(value, GeneralUpgradeTable::Level(value, in.upgrades)) *
           ExternalMultipliers::MaterialFurnanceAppliedEffect() * kCashValueFactor;
}
double MaterialCalculations::CashValue(const MaterialInputs& in) {
    const double perLevel = CashValuePerLevel(in);
    return perLevel + perLevel * in.levels.CashValueLevel;
}
double MaterialCalculations::CashValueCost(const MaterialInputs& in) {
    return NextLevelPrice(CostPerLevel(in), in.levels.CashValueLevel);
}

// ---- The live record ----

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
    return CostPerLevel(Live());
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
    return SpawnSpeed(Live());
}
double MaterialCalculations::SpawnSpeedCost() {
    return SpawnSpeedCost(Live());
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
    return Gravity(Live());
}
double MaterialCalculations::GravityCost() {
    return GravityCost(Live());
}

double MaterialCalculations::CurrentCashValueLevel() {
    return LevelsOf(Selected()).CashValueLevel;
}
double MaterialCalculations::CashValuePerLevel() {
    return CashValuePerLevel(Live());
}
double MaterialCalculations::MaxCashValueLevel() {
    return LocalData().MaxCashValueLevel;
}
double MaterialCalculations::CashValue() {
    return CashValue(Live());
}
double MaterialCalculations::CashValueCost() {
    return CashValueCost(Live());
}

double MaterialCalculations::GetCashValuePerLevel(game::ElementType type) {
    return CashValuePerLevel(Live(type));
}
double MaterialCalculations::GetCashValue(game::ElementType type) {
    return CashValue(Live(type));
}
float MaterialCalculations::GetCurrentGravity(game::ElementType type) {
    return Gravity(Live(type));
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
