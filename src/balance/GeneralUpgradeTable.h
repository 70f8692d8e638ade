#pragma once
// The general upgrades as one table: a row per upgrade says what it is priced in, which saved level
// it raises, its effect at level 0 and per level, its maximum, its price curve and, for the two
// furnace upgrades, which furnace supplies those instead. The formulas below are pure: they take
// the level (or the saved levels) as arguments and read nothing else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "balance/GeneralUpgradeType.h"
#include "persistence/GeneralUpgradeModel.h"

namespace game {

enum class UpgradeCurrency : std::uint8_t { Gems, Cash };

// How the price of a level grows. Linear: perLevel + perLevel * (L + n), summed in single precision,
// and the effect too. CashPower: perLevel + (L + n)^k * perLevel with k of CashCostExponent(L), the
// power in double, and the effect in double. Furnace: the furnace's own formulas (its source).
enum class UpgradeCostCurve : std::uint8_t { Linear, CashPower, Furnace };

// Which furnace supplies the maximum, the prices and the effect of a furnace upgrade.
enum class UpgradeFurnance : std::uint8_t { None, Material, Grinder };

struct GeneralUpgradeRow {
    GeneralUpgradeType type;
    UpgradeCurrency currency;
    float GeneralUpgradeModel::*level;  // the saved level
    float effectBase;                   // effect at level 0
    float effectStep;                   // effect added by each level
    double maxLevel;                    // a level equal to it cannot be exceeded; 0 for a furnace's
    UpgradeCostCurve cost;
    double costPerLevel;
    UpgradeFurnance furnance;
};

namespace GeneralUpgradeTable {

inline constexpr double kNoMaximum = std::numeric_limits<double>::max();  // no practical limit

// clang-format off
inline constexpr std::array<GeneralUpgradeRow, 8> kRows = {{
    {GeneralUpgradeType::IncreaseBombChance, UpgradeCurrency::Gems, &GeneralUpgradeModel::IncreaseBombChanceLevel,
     1.0f, 0.01f, 500, UpgradeCostCurve::Linear, 20.0, UpgradeFurnance::None},
    {GeneralUpgradeType::IncreaseGemChance, UpgradeCurrency::Gems, &GeneralUpgradeModel::IncreaseGemChanceLevel,
     1.0f, 0.01f, 500, UpgradeCostCurve::Linear, 20.0, UpgradeFurnance::None},
    {GeneralUpgradeType::IncreaseTeethDamage, UpgradeCurrency::Cash, &GeneralUpgradeModel::IncreaseTeethDamageLevel,
     0.0f, 1.0f, kNoMaximum, UpgradeCostCurve::CashPower, 500.0, UpgradeFurnance::None},
    {GeneralUpgradeType::IncreaseMaterialValue, UpgradeCurrency::Cash, &GeneralUpgradeModel::IncreaseMaterialValueLevel,
     0.0f, 1.0f, kNoMaximum, UpgradeCostCurve::CashPower, 500.0, UpgradeFurnance::None},
    {GeneralUpgradeType::IncreaseTeethDamageGemCost, UpgradeCurrency::Gems, &GeneralUpgradeModel::IncreaseGemTeethDamageLevel,
     0.0f, 2.0f, 1000, UpgradeCostCurve::Linear, 50.0, UpgradeFurnance::None},
    {GeneralUpgradeType::IncreaseMaterialFurnanceValue, UpgradeCurrency::Gems, &GeneralUpgradeModel::IncreaseMaterialFurnanceValueLevel,
     0.0f, 0.0f, 0, UpgradeCostCurve::Furnace, 0.0, UpgradeFurnance::Material},
    {GeneralUpgradeType::IncreaseGrinderFurnanceValue, UpgradeCurrency::Gems, &GeneralUpgradeModel::IncreaseGrinderFurnanceValueLevel,
     0.0f, 0.0f, 0, UpgradeCostCurve::Furnace, 0.0, UpgradeFurnance::Grinder},
    {GeneralUpgradeType::IncreaseOfflineGems, UpgradeCurrency::Gems, &GeneralUpgradeModel::OfflineGemsLevel,
     0.0f, 50.0f, 50, UpgradeCostCurve::Linear, 1500.0, UpgradeFurnance::None},
}};
// clang-format on

// The row of `type`; nullptr for the types without one (0, 3, 4, and values outside the enumeration).
constexpr const GeneralUpgradeRow* Find(GeneralUpgradeType type) {
    for (const GeneralUpgradeRow& row : kRows)
        if (row.type == type) return &row;
    return nullptr;
}

// The row of a type known to have one (a compile-time constant for the facades).
constexpr const GeneralUpgradeRow& Get(GeneralUpgradeType type) {
    return *Find(type);
}

// The saved level of the row in `levels`; 0 without a record.
float Level(const GeneralUpgradeRow& row, const GeneralUpgradeModel* levels);

// Effect at level L: effectBase + effectStep * L (percent, or gems per hour for the offline gems).
// Not defined for the furnace rows, whose effect is the furnace's.
double Effect(const GeneralUpgradeRow& row, float level);
// The same one level higher, added in the row's precision.
double EffectNextLevel(const GeneralUpgradeRow& row, float level);
// A factor of someone else's value: 1 + Effect / 100.
double AppliedEffect(const GeneralUpgradeRow& row, float level);

// Exponent of the cash price curve. It depends on the current level only, so previews of later
// levels keep the current steepness.
double CashCostExponent(float level);
// Price of the level n steps above the next one (n = 0: the next level) at level L. Not defined
// for the furnace rows.
double Cost(const GeneralUpgradeRow& row, float level, float n);

}  // namespace GeneralUpgradeTable

static_assert(
    [] {
        for (int i = 0; i < kGeneralUpgradeTypeCount; ++i) {
            const auto type = static_cast<GeneralUpgradeType>(i);
            if ((GeneralUpgradeTable::Find(type) != nullptr) != HasGeneralUpgradeCalculations(type))
                return false;
        }
        return true;
    }(),
    "exactly the upgrades with calculations have a row");

}  // namespace game
