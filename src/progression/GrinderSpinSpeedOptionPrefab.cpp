#include "progression/GrinderSpinSpeedOptionPrefab.h"

#include "balance/GrinderCalculations.h"
#include "balance/NumberCache.h"
#include "platform/ui/Label.h"
#include "progression/GrinderController.h"
#include "widgets/TextController.h"

namespace game {

bool GrinderSpinSpeedOptionPrefab::IsDone() const {
    return GrinderController::IsSpinFinished();
}

bool GrinderSpinSpeedOptionPrefab::CanUpgrade() const {
    return GrinderController::CanUpgradeSpin();
}

// Returns no result: when cash or the level limit refuses the upgrade, the level and the cash stay
// as they were.
void GrinderSpinSpeedOptionPrefab::UpgradeOperation() {
    GrinderController::UpgradeSpin();
}

double GrinderSpinSpeedOptionPrefab::Price() const {
    return GrinderCalculations::SpinSpeedCost();
}

// Speeds are shown with two decimals, the level as a current and maximum pair; a label that is not
// wired is skipped.
void GrinderSpinSpeedOptionPrefab::FillLevelAndValues() {
    if (level)
        level->SetText(TextController::GetCurrentAndMax(GrinderCalculations::SpinLevel(),
                                                        GrinderCalculations::MaxSpinLevel()));
    if (spinSpeedSpeed)
        spinSpeedSpeed->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(GrinderCalculations::SpinSpeed()));
    if (spinSpeedPerLevel)
        spinSpeedPerLevel->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(GrinderCalculations::SpinPerLevel()));
}

double GrinderSpinSpeedOptionPrefab::LevelsLeft() const {
    return static_cast<double>(GrinderCalculations::MaxSpinLevel() - GrinderCalculations::SpinLevel());
}

double GrinderSpinSpeedOptionPrefab::PriceStep() const {
    return GrinderCalculations::CostPerLevel();
}

}  // namespace game
