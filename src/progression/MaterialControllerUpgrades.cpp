// The purchase and upgrade side of MaterialController: every operation here works on the save
// record alone, so it runs with or without a scene.
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "playfield/MaterialController.h"

namespace game {

namespace {

// Takes `cost` from the wallet (counted as money spent, fires the cash event).
void Spend(double cost) {
    SaveGameController::AdjustCurrentCash(-cost);
}

}  // namespace

bool MaterialController::CanBuyElement(ElementType type) {
    const MaterialModel* model = MaterialData::GetMaterialData(type);
    return model != nullptr && SaveGameController::GetCurrentCash() >= model->UnlockCost;
}

bool MaterialController::BuyElement(ElementType type) {
    MaterialSaveData* record = SaveGameController::GetMaterialSaveData(type);
    if (record == nullptr || record->Unlocked || !CanBuyElement(type)) return false;
    Spend(MaterialData::GetMaterialData(type)->UnlockCost);
    record->Unlocked = true;
    EventsController::FireMaterialElementPurchased();
    return true;
}

void MaterialController::SetElement(ElementType elementType) {
    SaveGameController::SetSelectedMaterialType(elementType);
    EventsController::FireMaterialElementChanged();
}

bool MaterialController::CanUpgradeCashValue() {
    return SaveGameController::GetCurrentCash() >= MaterialCalculations::CashValueCost() &&
           MaterialCalculations::CurrentCashValueLevel() < MaterialCalculations::MaxCashValueLevel();
}

bool MaterialController::CanUpgradeSpawnSpeed() {
    return SaveGameController::GetCurrentCash() >= MaterialCalculations::SpawnSpeedCost() &&
           MaterialCalculations::CurrentSpawnTimeLevel() < MaterialCalculations::MaxSpawnTimeLevel();
}

bool MaterialController::CanUpgradeGravity() {
    return SaveGameController::GetCurrentCash() >= MaterialCalculations::GravityCost() &&
           MaterialCalculations::CurrentGravityLevel() < MaterialCalculations::MaxGravityLevel();
}

bool MaterialController::IsCashValueDone() {
    return MaterialCalculations::CurrentCashValueLevel() == MaterialCalculations::MaxCashValueLevel();
}

bool MaterialController::IsSpawnSpeedDone() {
    return MaterialCalculations::CurrentSpawnTimeLevel() == MaterialCalculations::MaxSpawnTimeLevel();
}

bool MaterialController::IsGravityDone() {
    return MaterialCalculations::CurrentGravityLevel() == MaterialCalculations::MaxGravityLevel();
}

// In each upgrade the price is read before the level changes: it is the price of the level being
// bought. A selected element without a save entry reads as level 0 and may pass the affordability
// test, but there is no level to raise, so nothing is taken.

void MaterialController::UpgradeCashValue() {
    if (!CanUpgradeCashValue()) return;
    game::MaterialSaveData* record = MaterialCalculations::MaterialSaveData();
    if (record == nullptr) return;
    Spend(MaterialCalculations::CashValueCost());
    record->CashValueLevel += 1;
    EventsController::FireMaterialUpgraded();
}

void MaterialController::UpgradeSpawnSpeed() {
    if (!CanUpgradeSpawnSpeed()) return;
    game::MaterialSaveData* record = MaterialCalculations::MaterialSaveData();
    if (record == nullptr) return;
    Spend(MaterialCalculations::SpawnSpeedCost());
    record->SpawnTimeLevel += 1;
    EventsController::FireMaterialUpgraded();
    EventsController::FireMaterialSpawnSpeedUpgraded();
}

void MaterialController::UpgradeGravity() {
    if (!CanUpgradeGravity()) return;
    game::MaterialSaveData* record = MaterialCalculations::MaterialSaveData();
    if (record == nullptr) return;
    Spend(MaterialCalculations::GravityCost());
    record->GravityLevel += 1;
    EventsController::FireMaterialUpgraded();
}

}  // namespace game
