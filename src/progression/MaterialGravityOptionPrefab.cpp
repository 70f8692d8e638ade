#include "progression/MaterialGravityOptionPrefab.h"

#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"
#include "platform/ui/Label.h"
#include "playfield/MaterialController.h"
#include "widgets/TextController.h"

namespace game {

bool MaterialGravityOptionPrefab::IsDone() const {
    return MaterialController::IsGravityDone();
}

bool MaterialGravityOptionPrefab::CanUpgrade() const {
    return MaterialController::CanUpgradeGravity();
}

// UpgradeGravity tests cash and level again before it takes money, so a call that CanUpgrade would
// refuse changes nothing.
void MaterialGravityOptionPrefab::UpgradeOperation() {
    MaterialController::UpgradeGravity();
}

double MaterialGravityOptionPrefab::Price() const {
    return MaterialCalculations::GravityCost();
}

void MaterialGravityOptionPrefab::FillLevelAndValues() {
    // The label pointers may be null: a missing one is skipped and the others are still filled.
    if (level)
        level->SetText(TextController::GetCurrentAndMax(MaterialCalculations::CurrentGravityLevel(),
                                                        MaterialCalculations::MaxGravityLevel()));
    if (gravityCurrentSpeed)
        gravityCurrentSpeed->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(MaterialCalculations::Gravity()));
    if (gravitySpeedPerLevel)
        gravitySpeedPerLevel->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(MaterialCalculations::GravityPerLevel()));
}

double MaterialGravityOptionPrefab::LevelsLeft() const {
    return static_cast<double>(MaterialCalculations::MaxGravityLevel() -
                               MaterialCalculations::CurrentGravityLevel());
}

double MaterialGravityOptionPrefab::PriceStep() const {
    return MaterialCalculations::CostPerLevel();
}

}  // namespace game
