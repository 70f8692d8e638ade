#pragma once
// The named calculation classes of the general upgrades (IncreaseBombSpawnChanceCalculations and
// the others) are thin facades over their table row: each operation reads the level from the live
// record and hands it to the pure formulas of GeneralUpgradeTable.
#include "balance/GeneralUpgradeTable.h"

namespace game {

// The live record's upgrade levels; nullptr when no record is loaded (every level then reads 0).
const GeneralUpgradeModel* LiveGeneralUpgradeLevels();

template <GeneralUpgradeType T>
class GeneralUpgradeFacade {
public:
    static constexpr const GeneralUpgradeRow& row = GeneralUpgradeTable::Get(T);

    // Saved level L; 0 when no record is loaded.
    static float Level() { return GeneralUpgradeTable::Level(row, LiveGeneralUpgradeLevels()); }
    static double Effect() { return GeneralUpgradeTable::Effect(row, Level()); }
    static double EffectNextLevel() { return GeneralUpgradeTable::EffectNextLevel(row, Level()); }
    // Price of the level n steps above the next one (n = 0: the next level).
    static double GetCostForCurrentPlusLevel(float n) { return GeneralUpgradeTable::Cost(row, Level(), n); }

protected:
    static double Applied() { return GeneralUpgradeTable::AppliedEffect(row, Level()); }
};

}  // namespace game
