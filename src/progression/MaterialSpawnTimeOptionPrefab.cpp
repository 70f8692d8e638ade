#include "progression/MaterialSpawnTimeOptionPrefab.h"

#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"
#include "platform/ui/Label.h"
#include "playfield/MaterialController.h"
#include "widgets/TextController.h"

namespace game {

// Done means the level equals the maximum. Short of cash below that level, both this and
// CanUpgrade are false.
bool MaterialSpawnTimeOptionPrefab::IsDone() const {
    return MaterialController::IsSpawnSpeedDone();
}

bool MaterialSpawnTimeOptionPrefab::CanUpgrade() const {
    return MaterialController::CanUpgradeSpawnSpeed();
}

// A purchase fires the general upgrade event and then a second one for spawn speed alone.
void MaterialSpawnTimeOptionPrefab::UpgradeOperation() {
    MaterialController::UpgradeSpawnSpeed();
}

double MaterialSpawnTimeOptionPrefab::Price() const {
    return MaterialCalculations::SpawnSpeedCost();
}

void MaterialSpawnTimeOptionPrefab::FillLevelAndValues() {
    if (level)
        level->SetText(TextController::GetCurrentAndMax(MaterialCalculations::CurrentSpawnTimeLevel(),
                                                        MaterialCalculations::MaxSpawnTimeLevel()));
    if (spawnTimeCurrentTime)
        spawnTimeCurrentTime->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(MaterialCalculations::SpawnSpeed()));
    if (spawnTimeTimePerLevel)
        spawnTimeTimePerLevel->SetText(NumberCache::GetTwoDecimalNumberFormatStringBuilder(
            MaterialCalculations::SpawnTimeReductionPerLevel()));
}

double MaterialSpawnTimeOptionPrefab::LevelsLeft() const {
    return static_cast<double>(MaterialCalculations::MaxSpawnTimeLevel() -
                               MaterialCalculations::CurrentSpawnTimeLevel());
}

double MaterialSpawnTimeOptionPrefab::PriceStep() const {
    return MaterialCalculations::CostPerLevel();
}

}  // namespace game
