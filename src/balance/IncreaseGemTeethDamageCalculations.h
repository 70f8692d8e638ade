#pragma once

#include <cstdint>

namespace game {

// Tooth-damage bonus bought with gems, in percent.
class IncreaseGemTeethDamageCalculations {
public:
    IncreaseGemTeethDamageCalculations() = delete;

    static constexpr std::int32_t MaxLevel = 1000;
    static constexpr float PerLevelPercent = 2.0f;
    static constexpr float GemCostPerLevel = 50.0f;

    // Saved level L (GeneralUpgradeModel.IncreaseGemTeethDamageLevel); 0 when no record is loaded.
    static float Level();
    static double Effect();           // 2 * L, percent of tooth damage
    static double EffectNextLevel();  // the same one level higher
    static double GemCost();          // gems for the next level: 50 * (L + 1)
    // Gems for the level n steps above the next one (n = 0: the next level).
    static double GetCostForCurrentPlusLevel(float n);
    // Factor of the tooth damage: 1 + Effect / 100.
    static double AppliedEffect();
};

}  // namespace game
