#pragma once

#include <cstdint>

namespace game {

// The six material and grinder upgrades, one per option panel. Stored as a 32-bit signed integer.
enum class UpgradeOptionType : std::int32_t {
    GrinderIncreaseTeeth = 0,       // GrinderTeethOptionPrefab
    GrinderIncreaseDamage = 1,      // GrinderDamageOptionPrefab
    GrinderIncreaseSpeed = 2,       // GrinderSpinSpeedOptionPrefab
    MaterialIncreaseCashValue = 3,  // MaterialCashValueOptionPrefab
    MaterialIncreaseFallSpeed = 4,  // MaterialGravityOptionPrefab
    MaterialDecreaseSpawnTime = 5,  // MaterialSpawnTimeOptionPrefab
};

inline constexpr std::int32_t kUpgradeOptionTypeCount = 6;

constexpr bool IsValidUpgradeOptionType(UpgradeOptionType type) {
    return static_cast<std::int32_t>(type) >= 0 && static_cast<std::int32_t>(type) < kUpgradeOptionTypeCount;
}

}  // namespace game
