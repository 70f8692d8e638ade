#pragma once

#include <cstdint>

#include "balance/GeneralUpgradeFacade.h"

namespace game {

// Passive gem income in gems per hour, paid while playing and for time away: Effect = 50 * L; gems
// for the next level: 1500 * (L + 1).
class IncreaseOfflineGemsCalculations : public GeneralUpgradeFacade<GeneralUpgradeType::IncreaseOfflineGems> {
public:
    IncreaseOfflineGemsCalculations() = delete;

    static constexpr std::int32_t MaxLevel = static_cast<std::int32_t>(row.maxLevel);
    static constexpr std::int32_t PerLevel =
        static_cast<std::int32_t>(row.effectStep);  // gems per hour per level
    static constexpr float GemCostPerLevel = static_cast<float>(row.costPerLevel);

    static double GemCost() { return GetCostForCurrentPlusLevel(0.0f); }
};

}  // namespace game
