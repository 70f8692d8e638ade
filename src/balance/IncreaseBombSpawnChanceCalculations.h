#pragma once

#include <cstdint>

namespace game {

// Chance in percent that a spawn brings a bomb instead of a block: 1 % at level 0, 6 % at the top.
class IncreaseBombSpawnChanceCalculations {
public:
    IncreaseBombSpawnChanceCalculations() = delete;

    static constexpr std::int32_t MaxLevel = 500;
    static constexpr float PerLevelPercent = 0.01f;
    static constexpr float GemCostPerLevel = 20.0f;

    // Saved level L (GeneralUpgradeModel.IncreaseBombChanceLevel); 0 when no record is loaded.
    static float Level();
    static double Effect();           // 1 + 0.01 * L, percent
    static double EffectNextLevel();  // the same one level higher
    static double GemCost();          // gems for the next level: 20 * (L + 1)
    // Gems for the level n steps above the next one (n = 0: the next level).
    static double GetCostForCurrentPlusLevel(float n);
};

}  // namespace game
