#include "balance/GrinderCalculations.h"

#include "balance/ExternalMultipliers.h"
#include "balance/GeneralUpgradeTable.h"
#include "balance/GrinderData.h"
#include "persistence/SaveGameController.h"

namespace game {
namespace {

ElementType Selected() {
    return SaveGameController::GetSelctedTeethType();
}

const GrinderModel& Model() {
    const GrinderModel* model = GrinderData::GetMaterialData(Selected());
    // The second lookup is dereferenced unchecked, which holds because Graphite is in the
    // enumeration and owns the first table row.
    return model ? *model : *GrinderData::GetMaterialData(ElementType::Graphite);
}

// Levels of the selected teeth element; all 0 when the save has no entry for it.
const GrinderSaveData& Levels() {
    // Static, so the reference returned for a missing entry stays valid after the call.
    static const GrinderSaveData kNoProgress{};
    const GrinderSaveData* saved = SaveGameController::GetGrinderSaveData(Selected());
    return saved ? *saved : kNoProgress;
}

// Takes the current level, not the one being bought. Sodium (UnlockCost 5) has a cost per level of
// 1.5, so going from level 2 to 3 costs 1.5 + 1.5 * 2 = 4.5.
double NextLevelPrice(double costPerLevel, double level) {
    return costPerLevel + costPerLevel * level;
}

}  // namespace

game::ElementType GrinderCalculations::ElementType() {
    return Selected();
}
// Gives out the writable entry itself; unlike Levels() it passes a null on, so callers must check.
game::GrinderSaveData* GrinderCalculations::GrinderSaveData() {
    return SaveGameController::GetGrinderSaveData(Selected());
}
const GrinderModel& GrinderCalculations::LocalGrinderModel() {
    return Model();
}

GrinderInputs GrinderCalculations::Live() {
    return {Model(), Levels(), SaveGameController::GetGeneralUpgradeModel()};
}

// ---- Pure formulas ----

double GrinderCalculations::CostPerLevel(const GrinderInputs& in) {
    return kUpgradePriceFactor * in.model.UnlockCost;
}
std::int32_t GrinderCalculations::CurrentToothCount(const GrinderInputs& in) {
    return in.levels.CurrentTeethCountLevel + kTeethPerLevel;
}
float GrinderCalculations::SpinSpeed(const GrinderInputs& in) {
    return kBaseSpinSpeed + in.levels.SpinLevel * in.model.SpinSpeedPerLevel;
}
double GrinderCalculations::SpinSpeedCost(const GrinderInputs& in) {
    return NextLevelPrice(CostPerLevel(in), static_cast<double>(in.levels.SpinLevel));
}

double GrinderCalculations::ToothDamagePerLevel(const GrinderInputs& in) {
    using GeneralUpgradeTable::AppliedEffect;
    using GeneralUpgradeTable::Get;
    using GeneralUpgradeTable::Level;
    const GeneralUpgradeRow& teeth = Get(GeneralUpgradeType::IncreaseTeethDamage);
    const GeneralUpgradeRow& gemTeeth = Get(GeneralUpgradeType::IncreaseTeethDamageGemCost);
    return in.model.DamagePerLevel * ExternalMultipliers::AdDamageMultiplier() *
           ExternalMultipliers::OverDriveDamageMultiplier() *
           AppliedEffect(teeth, Level(teeth, in.upgrades)) *
           AppliedEffect(gemTeeth, Level(gemTeeth, in.upgrades)) *
           ExternalMultipliers::GrinderFurnanceAppliedEffect();
}

double GrinderCalculations::ToothDamage(const GrinderInputs& in) {
    const double perLevel = ToothDamagePerLevel(in);
    return perLevel + perLevel * static_cast<double>(in.levels.CurrentTeethDamageLevel);
}

std::optional<double> GrinderCalculations::ToothDamageOf(const GrinderInputs& in, game::ElementType element,
                                                         float level) {
    const GrinderModel* model = GrinderData::GetMaterialData(element);
    const double perLevel = in.model.DamagePerLevel;
    if (!model || perLevel <= 0.0) return std::nullopt;
    return (static_cast<double>(level) + 1.0) * ToothDamagePerLevel(in) * model->DamagePerLevel / perLevel;
}

double GrinderCalculations::TeethCost(const GrinderInputs& in) {
    return NextLevelPrice(CostPerLevel(in), static_cast<double>(in.levels.CurrentTeethCountLevel));
}

double GrinderCalculations::DamageCost(const GrinderInputs& in) {
    return NextLevelPrice(CostPerLevel(in), static_cast<double>(in.levels.CurrentTeethDamageLevel));
}

// ---- The live record ----

double GrinderCalculations::CostPerLevel() {
    return CostPerLevel(Live());
}

std::int32_t GrinderCalculations::CurrentToothCountLevel() {
    return Levels().CurrentTeethCountLevel;
}
std::int32_t GrinderCalculations::MaxToothLevel() {
    return Model().MaxTeethLevel;
}
std::int32_t GrinderCalculations::TeethPerLevel() {
    return kTeethPerLevel;
}
std::int32_t GrinderCalculations::CurrentToothCount() {
    return CurrentToothCount(Live());
}

float GrinderCalculations::SpinLevel() {
    return Levels().SpinLevel;
}
float GrinderCalculations::MaxSpinLevel() {
    return Model().MaxSpinLevel;
}
float GrinderCalculations::SpinPerLevel() {
    return Model().SpinSpeedPerLevel;
}
float GrinderCalculations::SpinSpeed() {
    return SpinSpeed(Live());
}
double GrinderCalculations::SpinSpeedCost() {
    return SpinSpeedCost(Live());
}

bool GrinderCalculations::GrinderCompletionRewardGiven() {
    return Levels().GemCompletedRewardGiven;
}
float GrinderCalculations::GrinderCompletionReward() {
    return Model().GemCompletionReward;
}

float GrinderCalculations::CurrentToothDamageLevel() {
    return Levels().CurrentTeethDamageLevel;
}
float GrinderCalculations::MaxToothDamageLevel() {
    return Model().MaxDamageLevel;
}

double GrinderCalculations::ToothDamagePerLevel() {
    return ToothDamagePerLevel(Live());
}

double GrinderCalculations::ToothDamage() {
    return ToothDamage(Live());
}

std::optional<double> GrinderCalculations::ToothDamageOf(game::ElementType element, float level) {
    return ToothDamageOf(Live(), element, level);
}

double GrinderCalculations::TeethCost() {
    return TeethCost(Live());
}

double GrinderCalculations::DamageCost() {
    return DamageCost(Live());
}

}  // namespace game
