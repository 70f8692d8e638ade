// The texts of TextController that read progression's state: the offline earnings (through
// GeneralUpgradeController's offline hooks) and the furnace upgrades (through their sources).
// The same texts for given figures are in widgets/TextController.cpp, below progression.
#include "balance/MaterialCalculations.h"
#include "progression/GeneralUpgradeController.h"
#include "widgets/TextController.h"

namespace game {

const std::string& TextController::GetOfflineEarningsTotal() {
    return GetOfflineEarningsTotal(GeneralUpgradeController::GetOfflineCashEarnings());
}

const std::string& TextController::GetOfflineGemEarningsTotal() {
    return GetOfflineGemEarningsTotal(GeneralUpgradeController::GetOfflineGems());
}

const std::string& TextController::GetOfflineMaterialEarningsTotal() {
    return GetOfflineMaterialEarningsTotal(GeneralUpgradeController::GetOfflineMaterialsEarnings(),
                                           MaterialCalculations::ElementType());
}

const std::string& TextController::GetOfflineTimetotal() {
    return GetOfflineTimetotal(GeneralUpgradeController::GetOfflineTime().count());
}

namespace {

float Share(const std::function<float()>& source) {
    return source ? source() : 0.0f;
}

}  // namespace

const std::string& TextController::GetIncreaseMaterialFurnanceValue() {
    const FurnanceUpgradeSource& furnance = GeneralUpgradeController::MaterialFurnanceUpgrade();
    const float current = Share(furnance.generalUpgradeAppliedValue);
    const float next = Share(furnance.generalUpgradeAppliedValueNextLevel);
    return GetIncreaseMaterialFurnanceValue(current, next);
}

const std::string& TextController::GetIncreaseGrinderFurnanceValue() {
    const FurnanceUpgradeSource& furnance = GeneralUpgradeController::GrinderFurnanceUpgrade();
    const float current = Share(furnance.generalUpgradeAppliedValue);
    const float next = Share(furnance.generalUpgradeAppliedValueNextLevel);
    return GetIncreaseGrinderFurnanceValue(current, next);
}

}  // namespace game
