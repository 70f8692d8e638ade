#pragma once

#include <cstdint>

#include "balance/ElementType.h"

namespace game {

// Chance in percent that a breaking block brings gem pieces, and the gem worth of those pieces.
class IncreaseGemChanceCalculations {
public:
    IncreaseGemChanceCalculations() = delete;

    static constexpr std::int32_t MaxLevel = 500;
    static constexpr float PerLevelPercent = 0.01f;
    static constexpr float GemCostPerLevel = 20.0f;

    // Saved level L (GeneralUpgradeModel.IncreaseGemChanceLevel); 0 when no record is loaded.
    static float Level();
    static double Effect();           // 1 + 0.01 * L, percent
    static double EffectNextLevel();  // the same one level higher
    static double GemCost();          // gems for the next level: 20 * (L + 1)
    // Gems for the level n steps above the next one (n = 0: the next level).
    static double GetCostForCurrentPlusLevel(float n);

    // Gems one gem piece of `type` is worth: (value + 1) / 10, and 0.1 for anything outside the table.
    static float GetGemValue(ElementType type);
};

}  // namespace game
