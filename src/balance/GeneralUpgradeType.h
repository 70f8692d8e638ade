#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The game-wide upgrades bought for gems or cash. Values 0, 3 and 4 have no formulas and no saved level;
// the buying operations refuse them. `DescreaseOverDriveCooldown` is spelled this way on purpose, and the
// two furnace upgrades spell "Furnance" as their saved levels (`IncreaseMaterialFurnanceValueLevel`) do.
enum class GeneralUpgradeType : std::int32_t {
    IncreaseOfflineCash = 0,
    IncreaseBombChance = 1,
    IncreaseGemChance = 2,
    DescreaseOverDriveCooldown = 3,
    IncreaseOverDriveDamageMult = 4,
    IncreaseTeethDamage = 5,
    IncreaseMaterialValue = 6,
    IncreaseTeethDamageGemCost = 7,
    IncreaseMaterialFurnanceValue = 8,
    IncreaseGrinderFurnanceValue = 9,
    IncreaseOfflineGems = 10,
};

inline constexpr std::int32_t kGeneralUpgradeTypeCount = 11;

// The names reports print (the simulator's purchase lines); they keep the spelling reports already hold.
inline constexpr std::array<std::string_view, kGeneralUpgradeTypeCount> kGeneralUpgradeTypeNames = {
    "IncreaseOfflineCash",         "IncreaseBombChance",          "IncreaseGemChance",
    "DescreaseOverDriveCooldown",  "IncreaseOverDriveDamageMult", "IncreaseTeethDamage",
    "IncreaseMaterialValue",       "IncreaseTeethDamageGemCost",  "IncreaseMaterialFurnaceValue",
    "IncreaseGrinderFurnaceValue", "IncreaseOfflineGems",
};

constexpr bool IsValidGeneralUpgradeType(GeneralUpgradeType type) {
    return static_cast<std::int32_t>(type) >= 0 && static_cast<std::int32_t>(type) < kGeneralUpgradeTypeCount;
}

// True for the upgrades that have formulas and a saved level (all but 0, 3 and 4).
constexpr bool HasGeneralUpgradeCalculations(GeneralUpgradeType type) {
    return IsValidGeneralUpgradeType(type) && type != GeneralUpgradeType::IncreaseOfflineCash &&
           type != GeneralUpgradeType::DescreaseOverDriveCooldown &&
           type != GeneralUpgradeType::IncreaseOverDriveDamageMult;
}

constexpr std::string_view GeneralUpgradeTypeName(GeneralUpgradeType type) {
    return IsValidGeneralUpgradeType(type) ? kGeneralUpgradeTypeNames[static_cast<std::size_t>(type)]
                                           : std::string_view{};
}

}  // namespace game
