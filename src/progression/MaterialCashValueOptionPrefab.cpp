#include "progression/MaterialCashValueOptionPrefab.h"

#include "balance/MaterialCalculations.h"
#include "platform/ui/Label.h"
#include "playfield/MaterialController.h"
#include "widgets/TextController.h"

namespace game {

bool MaterialCashValueOptionPrefab::IsDone() const {
    return MaterialController::IsCashValueDone();
}

bool MaterialCashValueOptionPrefab::CanUpgrade() const {
    return MaterialController::CanUpgradeCashValue();
}

void MaterialCashValueOptionPrefab::UpgradeOperation() {
    MaterialController::UpgradeCashValue();
}

double MaterialCashValueOptionPrefab::Price() const {
    return MaterialCalculations::CashValueCost();
}

// Both the value and its gain per level are money, so they use the cash text. Each label is filled
// only if wired.
void MaterialCashValueOptionPrefab::FillLevelAndValues() {
    if (level)
        level->SetText(TextController::GetCurrentAndMax(MaterialCalculations::CurrentCashValueLevel(),
                                                        MaterialCalculations::MaxCashValueLevel()));
    if (cashValueCurrentValue)
        cashValueCurrentValue->SetText(TextController::GetCurrentCash(MaterialCalculations::CashValue()));
    if (cashValueValuePerLevel)
        cashValueValuePerLevel->SetText(
            TextController::GetCurrentCash(MaterialCalculations::CashValuePerLevel()));
}

double MaterialCashValueOptionPrefab::LevelsLeft() const {
    return MaterialCalculations::MaxCashValueLevel() - MaterialCalculations::CurrentCashValueLevel();
}

double MaterialCashValueOptionPrefab::PriceStep() const {
    return MaterialCalculations::CostPerLevel();
}

}  // namespace game
