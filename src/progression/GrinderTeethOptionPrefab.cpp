#include "progression/GrinderTeethOptionPrefab.h"

#include "balance/GrinderCalculations.h"
#include "platform/ui/Label.h"
#include "progression/GrinderController.h"
#include "widgets/TextController.h"

namespace game {

bool GrinderTeethOptionPrefab::IsDone() const {
    return GrinderController::IsTeethFinished();
}

bool GrinderTeethOptionPrefab::CanUpgrade() const {
    return GrinderController::CanUpgradeTeeth();
}

void GrinderTeethOptionPrefab::UpgradeOperation() {
    GrinderController::UpgradeTeeth();
}

double GrinderTeethOptionPrefab::Price() const {
    return GrinderCalculations::TeethCost();
}

// Only the level pair is filled, as this panel adds no value labels. Both levels are converted to
// float for the shared text call.
void GrinderTeethOptionPrefab::FillLevelAndValues() {
    if (level)
        level->SetText(TextController::GetCurrentAndMax(
            static_cast<float>(GrinderCalculations::CurrentToothCountLevel()),
            static_cast<float>(GrinderCalculations::MaxToothLevel())));
}

double GrinderTeethOptionPrefab::LevelsLeft() const {
    return static_cast<double>(GrinderCalculations::MaxToothLevel() -
                               GrinderCalculations::CurrentToothCountLevel());
}

double GrinderTeethOptionPrefab::PriceStep() const {
    return GrinderCalculations::CostPerLevel();
}

}  // namespace game
