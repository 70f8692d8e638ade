#include "progression/GrinderDamageOptionPrefab.h"

#include "balance/GrinderCalculations.h"
#include "balance/NumberCache.h"
#include "platform/ui/Label.h"
#include "progression/GrinderController.h"
#include "widgets/TextController.h"

namespace game {

bool GrinderDamageOptionPrefab::IsDone() const {
    return GrinderController::IsDamageFinished();
}

bool GrinderDamageOptionPrefab::CanUpgrade() const {
    return GrinderController::CanUpgradeDamage();
}

// UpgradeDamage repeats the affordability and level check itself, so a refused call changes
// nothing.
void GrinderDamageOptionPrefab::UpgradeOperation() {
    GrinderController::UpgradeDamage();
}

double GrinderDamageOptionPrefab::Price() const {
    return GrinderCalculations::DamageCost();
}

// The labels are tested one by one, so a layout may leave one out and the rest still fill.
void GrinderDamageOptionPrefab::FillLevelAndValues() {
    if (level)
        level->SetText(TextController::GetCurrentAndMax(GrinderCalculations::CurrentToothDamageLevel(),
                                                        GrinderCalculations::MaxToothDamageLevel()));
    if (damageAmount)
        damageAmount->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(GrinderCalculations::ToothDamage()));
    if (damagePerLevel)
        damagePerLevel->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(GrinderCalculations::ToothDamagePerLevel()));
}

double GrinderDamageOptionPrefab::LevelsLeft() const {
    return static_cast<double>(GrinderCalculations::MaxToothDamageLevel() -
                               GrinderCalculations::CurrentToothDamageLevel());
}

double GrinderDamageOptionPrefab::PriceStep() const {
    return GrinderCalculations::CostPerLevel();
}

}  // namespace game
