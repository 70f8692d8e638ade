#include "balance/GrinderCalculations.h"

#include "balance/ExternalMultipliers.h"
#include "balance/GrinderData.h"
#include "balance/IncreaseGemTeethDamageCalculations.h"
#include "balance/IncreaseTeethDamageCalculations.h"
#include "persistence/SaveGameController.h"

namespace game {
namespace {

ElementType Selected() {
    return SaveGameController::GetSelctedTeethType();
}

const GrinderModel& Model() {
    const GrinderModel* model = GrinderData::GetMaterialData(Selected());
    return model ? *model : *GrinderData::GetMaterialData(ElementType::Graphite);
}

// Levels of the selected teeth element; all 0 when the save has no entry for it.
const GrinderSaveData& Levels() {
    static const GrinderSaveData kNoProgress{};
    const GrinderSaveData* saved = SaveGameController::GetGrinderSaveData(Selected());
    return saved ? *saved : kNoProgress;
}

double NextLevelPrice(double costPerLevel, double level) {
    return costPerLevel + costPerLevel * level;
}

}  // namespace

game::ElementType GrinderCalculations::ElementType() {
    return Selected();
}
game::GrinderSaveData* GrinderCalculations::GrinderSaveData() {
    return SaveGameController::GetGrinderSaveData(Selected());
}
const GrinderModel& GrinderCalculations::LocalGrinderModel() {
    return Model();
}

double GrinderCalculations::CostPerLevel() {
    return kUpgradePriceFactor * Model().UnlockCost;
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
    return CurrentToothCountLevel() + kTeethPerLevel;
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
    return kBaseSpinSpeed + SpinLevel() * Model().SpinSpeedPerLevel;
}
double GrinderCalculations::SpinSpeedCost() {
    return NextLevelPrice(CostPerLevel(), static_cast<double>(SpinLevel()));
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
    return Model().DamagePerLevel * ExternalMultipliers::AdDamageMultiplier() *
           ExternalMultipliers::OverDriveDamageMultiplier() *
           IncreaseTeethDamageCalculations::AppliedEffect() *
           IncreaseGemTeethDamageCalculations::AppliedEffect() *
           ExternalMultipliers::GrinderFurnanceAppliedEffect();
}

double GrinderCalculations::ToothDamage() {
    const double perLevel = ToothDamagePerLevel();
    return perLevel + perLevel * static_cast<double>(CurrentToothDamageLevel());
}

std::optional<double> GrinderCalculations::ToothDamageOf(game::ElementType element, float level) {
    const GrinderModel* model = GrinderData::GetMaterialData(element);
    const double perLevel = Model().DamagePerLevel;
    if (!model || perLevel <= 0.0) return std::nullopt;
    return (static_cast<double>(level) + 1.0) * ToothDamagePerLevel() * model->DamagePerLevel / perLevel;
}

double GrinderCalculations::TeethCost() {
    return NextLevelPrice(CostPerLevel(), static_cast<double>(CurrentToothCountLevel()));
}

double GrinderCalculations::DamageCost() {
    return NextLevelPrice(CostPerLevel(), static_cast<double>(CurrentToothDamageLevel()));
}

}  // namespace game
