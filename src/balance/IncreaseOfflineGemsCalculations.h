#pragma once

#include <cstdint>

namespace game {

// Passive gem income in gems per hour, paid while playing and for time away.
class IncreaseOfflineGemsCalculations {
public:
    IncreaseOfflineGemsCalculations() = delete;

    static constexpr std::int32_t MaxLevel = 50;
    static constexpr std::int32_t PerLevel = 50;  // gems per hour per level
    static constexpr float GemCostPerLevel = 1500.0f;

    // Saved level L (GeneralUpgradeModel.OfflineGemsLevel); 0 when no record is loaded.
    static float Level();
    static double Effect();           // 50 * L, gems per hour
    static double EffectNextLevel();  // the same one level higher
    static double GemCost();          // gems for the next level: 1500 * (L + 1)
    // Gems for the level n steps above the next one (n = 0: the next level).
    static double GetCostForCurrentPlusLevel(float n);
};

}  // namespace game
