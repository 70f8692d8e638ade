#include "progression/GrinderController.h"

#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"

namespace game {

namespace {

// Takes a positive cost and applies it as a negative adjustment. It makes no check of its own, so
// callers test the balance first.
void Spend(double cost) {
    SaveGameController::AdjustCurrentCash(-cost);
}

bool Affordable(double cost) {
    // Exact cash is enough: a cost of 100 passes with 100 and fails with 99.
    return SaveGameController::GetCurrentCash() >= cost;
}

}  // namespace

GrinderControllerHooks& GrinderController::Hooks() {
    static GrinderControllerHooks hooks;
    return hooks;
}

bool GrinderController::CanBuyElement(ElementType type) {
    const GrinderModel* model = GrinderData::GetMaterialData(type);
    // The null test comes first, so a type without data is refused before its cost is read.
    return model != nullptr && Affordable(model->UnlockCost);
}

bool GrinderController::BuyElement(ElementType type) {
    GrinderSaveData* record = SaveGameController::GetGrinderSaveData(type);
    if (record == nullptr || record->Unlocked || !CanBuyElement(type)) return false;
    // CanBuyElement has already refused types without data, so the model is not null here.
    Spend(GrinderData::GetMaterialData(type)->UnlockCost);
    record->Unlocked = true;
    EventsController::FireGrinderElementPurchased();
    return true;
}

void GrinderController::SetElement(ElementType elementType) {
    SaveGameController::SetSelectedTeethType(elementType);
    EventsController::FireGrinderElementChanged();
}

// Cash and the level limit must both allow it; at the maximum level plenty of cash still gives
// false.
bool GrinderController::CanUpgradeDamage() {
    return Affordable(GrinderCalculations::DamageCost()) &&
           GrinderCalculations::CurrentToothDamageLevel() < GrinderCalculations::MaxToothDamageLevel();
}

bool GrinderController::CanUpgradeSpin() {
    return Affordable(GrinderCalculations::SpinSpeedCost()) &&
           GrinderCalculations::SpinLevel() < GrinderCalculations::MaxSpinLevel();
}

bool GrinderController::CanUpgradeTeeth() {
    return Affordable(GrinderCalculations::TeethCost()) &&
           GrinderCalculations::CurrentToothCountLevel() < GrinderCalculations::MaxToothLevel();
}

bool GrinderController::IsDamageFinished() {
    return GrinderCalculations::CurrentToothDamageLevel() == GrinderCalculations::MaxToothDamageLevel();
}

bool GrinderController::IsSpinFinished() {
    return GrinderCalculations::SpinLevel() == GrinderCalculations::MaxSpinLevel();
}

bool GrinderController::IsTeethFinished() {
    return GrinderCalculations::CurrentToothCountLevel() == GrinderCalculations::MaxToothLevel();
}

// The price is read before the level changes: it is the price of the level being bought. A selected
// element without a save entry reads as level 0 but has no level to raise, so nothing is taken.

void GrinderController::UpgradeDamage() {
    if (!CanUpgradeDamage()) return;
    game::GrinderSaveData* record = GrinderCalculations::GrinderSaveData();
    if (record == nullptr) return;
    Spend(GrinderCalculations::DamageCost());
    record->CurrentTeethDamageLevel += 1;
    EventsController::FireGrinderUpgraded();
}

void GrinderController::UpgradeSpin() {
    if (!CanUpgradeSpin()) return;
    game::GrinderSaveData* record = GrinderCalculations::GrinderSaveData();
    if (record == nullptr) return;
    Spend(GrinderCalculations::SpinSpeedCost());
    record->SpinLevel += 1;
    EventsController::FireGrinderUpgraded();
}

void GrinderController::UpgradeTeeth() {
    if (!CanUpgradeTeeth()) return;
    game::GrinderSaveData* record = GrinderCalculations::GrinderSaveData();
    if (record == nullptr) return;
    Spend(GrinderCalculations::TeethCost());
    record->CurrentTeethCountLevel += 1;
    EventsController::FireGrinderUpgraded();
}

bool GrinderController::CanGiveCompletionReward() {
    return !GrinderCalculations::GrinderCompletionRewardGiven() && IsDamageFinished() && IsSpinFinished() &&
           IsTeethFinished();
}

bool GrinderController::GiveCompletionReward() {
    // Checked again here, so callers may call this on every refresh without asking first.
    if (!CanGiveCompletionReward()) return false;
    game::GrinderSaveData* record = GrinderCalculations::GrinderSaveData();
    // Without an entry the flag could not be kept, and the reward would be paid on every refresh.
    if (record == nullptr) return false;
    // Set before the gems are added and the burst plays, so both run with the reward already
    // marked as given.
    record->GemCompletedRewardGiven = true;
    SaveGameController::AddCurrentGems(GrinderCalculations::GrinderCompletionReward());
    if (Hooks().playGemExplosion) Hooks().playGemExplosion();
    return true;
}

}  // namespace game
