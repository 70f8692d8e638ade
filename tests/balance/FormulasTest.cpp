// The material, grinder and general-upgrade formulas and element availability: the pure formulas on
// levels and records of each test's own, and the facades on a live new-game record.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "balance/BalanceSaveFixture.h"
#include "balance/BaseCalculations.h"
#include "balance/ElementHelper.h"
#include "balance/ExternalMultipliers.h"
#include "balance/GeneralUpgradeTable.h"
#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "balance/IncreaseGemTeethDamageCalculations.h"
#include "balance/IncreaseMaterialValueCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/IncreaseTeethDamageCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "balance/NumberCache.h"
#include "persistence/SaveFileModel.h"

namespace game {
namespace {

using testing::BalanceSaveFixture;

// The tests of the facades, which read the live record.
class MaterialLiveRecord : public BalanceSaveFixture {};
class GrinderLiveRecord : public BalanceSaveFixture {};
class GeneralUpgradeFacades : public BalanceSaveFixture {};
class ElementAvailabilityLive : public BalanceSaveFixture {};
class NumberCacheSetting : public BalanceSaveFixture {};

// Returns a reference into the live record, so a write is seen by the next formula call. The
// pointer is dereferenced unchecked: use it only while a game is loaded and the element's entry
// exists.
MaterialSaveData& MaterialLevels(ElementType type) {
    return *SaveGameController::GetMaterialSaveData(type);
}
GrinderSaveData& GrinderLevels(ElementType type) {
    return *SaveGameController::GetGrinderSaveData(type);
}
// The same rule applies here: a reference taken before a game is unloaded or loaded again must not
// be used afterwards.
GeneralUpgradeModel& Upgrades() {
    return *SaveGameController::GetGeneralUpgradeModel();
}

TEST(MaterialTables, HealthAndColourBySize) {
    struct Case {
        MaterialSize size;
        double health;
        float factor;  // 0: colour unchanged
    };
    const double h = 0.01;  // Graphite
    const Case cases[] = {
        {MaterialSize::Size5, h, 0},        {MaterialSize::Size4, h * 0.5, 0.9f},
        {MaterialSize::Size3, h / 3, 0.8f}, {MaterialSize::Size2, h * 0.25, 0.7f},
        {MaterialSize::Size1, h / 5, 0.6f}, {MaterialSize::SizeSmallest, h / 6, 0.5f},
    };
    const pw::Color base = ElementHelper::GetElementColor(ElementType::Graphite);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        EXPECT_EQ(MaterialCalculations::GetMaterialHealth(ElementType::Graphite, c.size), c.health);
        const pw::Color expected =
            c.factor == 0 ? base : pw::Color(base.r * c.factor, base.g * c.factor, base.b * c.factor, 1.0f);
        EXPECT_EQ(MaterialCalculations::GetMaterialColor(ElementType::Graphite, c.size), expected);
    }
    EXPECT_EQ(MaterialCalculations::GetMaterialColor(ElementType::Graphite, MaterialSize::SizeSmallest).r,
              144 / 255.0f * 0.5f);
    EXPECT_EQ(MaterialCalculations::GetMaterialHealth(ElementType::Trundles, MaterialSize::Size5), 1.41e46);
}

TEST(MaterialTables, SizesOutsideTheEnumerationRaiseTheirFixedErrors) {
    for (int raw : {-1, 6, 100}) {
        const auto size = static_cast<MaterialSize>(raw);
        try {
            MaterialCalculations::GetMaterialHealth(ElementType::Graphite, size);
            ADD_FAILURE() << "no error for health of size " << raw;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "GetMaterialHealth");
        }
        try {
            MaterialCalculations::GetMaterialColor(ElementType::Graphite, size);
            ADD_FAILURE() << "no error for colour of size " << raw;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "GetMaterialColor");
        }
    }
}

// The material formulas on levels of the test's own: the furnace's source is the only other input.
class MaterialFormulas : public ::testing::Test {
protected:
    void SetUp() override { ExternalMultipliers::ResetAll(); }
    void TearDown() override { ExternalMultipliers::ResetAll(); }

    MaterialInputs Of(ElementType type) const {
        return {*MaterialData::GetMaterialData(type), levels, &upgrades};
    }

    MaterialSaveData levels;
    GeneralUpgradeModel upgrades;
};

TEST_F(MaterialFormulas, SpawnGravityAndPrices) {
    const MaterialInputs graphite = Of(ElementType::Graphite);
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(graphite), 10.0f);
    EXPECT_EQ(MaterialCalculations::Gravity(graphite), 9.81f);
    EXPECT_DOUBLE_EQ(MaterialCalculations::SpawnSpeedCost(graphite), 0.3 * graphite.model.UnlockCost);
    levels.SpawnTimeLevel = 9;  // Graphite's maximum
    EXPECT_EQ(graphite.model.MaxSpawnTimeReductionLevel, 9.0f);
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(graphite), 1.0f);

    levels = {};
    levels.GravityLevel = 10;
    EXPECT_EQ(MaterialCalculations::Gravity(Of(ElementType::Lithium)), 9.81f + 0.3f * 10.0f);

    levels.SpawnTimeLevel = 3;
    levels.GravityLevel = 3;
    levels.CashValueLevel = 3;
    const MaterialInputs sodium = Of(ElementType::Sodium);
    EXPECT_DOUBLE_EQ(MaterialCalculations::CostPerLevel(sodium), 1.5);
    EXPECT_DOUBLE_EQ(MaterialCalculations::SpawnSpeedCost(sodium), 6.0);  // 0.3 * 5 * (3 + 1)
    EXPECT_DOUBLE_EQ(MaterialCalculations::GravityCost(sodium), 6.0);
    EXPECT_DOUBLE_EQ(MaterialCalculations::CashValueCost(sodium), 6.0);
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(sodium), 11.0f - 3.0f);
    EXPECT_EQ(MaterialCalculations::Gravity(sodium), 9.81f + 0.2f * 3.0f);
    EXPECT_EQ(sodium.model.GravityMaxLevel, 10.0f);
    EXPECT_EQ(sodium.model.MaxCashValueLevel, 7.0);
}

TEST_F(MaterialFormulas, CashValueScalesWithLevelAndMultipliersInOrder) {
    EXPECT_EQ(MaterialCalculations::CashValue(Of(ElementType::Graphite)), 0.01 * 7);  // level 0: 0.07 a block
    // No general upgrade record reads as every upgrade at level 0.
    upgrades.IncreaseMaterialValueLevel = 10;
    EXPECT_EQ(MaterialCalculations::CashValue(
                  {*MaterialData::GetMaterialData(ElementType::Graphite), levels, nullptr}),
              0.01 * 7);

    ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource([] { return 1.25; });
    levels.CashValueLevel = 4;
    const double perLevel = 0.01 * 1.1 * 1.25 * 7;
    EXPECT_EQ(MaterialCalculations::CashValuePerLevel(Of(ElementType::Graphite)), perLevel);
    EXPECT_EQ(MaterialCalculations::CashValue(Of(ElementType::Graphite)), perLevel + perLevel * 4);

    levels.CashValueLevel = 2;
    const double tinPerLevel = 32 * 1.1 * 1.25 * 7;
    EXPECT_EQ(MaterialCalculations::CashValue(Of(ElementType::Tin)), tinPerLevel + tinPerLevel * 2);

    ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource(nullptr);  // read afresh on each call
    EXPECT_EQ(MaterialCalculations::CashValuePerLevel(Of(ElementType::Tin)), 32 * 1.1 * 7);
}

// The facades read the live record: the selected element, or the element named.
TEST_F(MaterialLiveRecord, FollowTheSelectionAndEachBlocksOwnElement) {
    EXPECT_EQ(MaterialCalculations::SpawnSize(), MaterialSize::Size5);
    EXPECT_EQ(MaterialCalculations::MaxSpawnTimeLevel(), 9.0f);
    for (ElementType type : ElementHelper::GetElementsInOrder()) {
        EXPECT_EQ(MaterialCalculations::GetCurrentGravity(type), 9.81f);
    }

    SaveGameController::SetSelectedMaterialType(ElementType::Sodium);
    MaterialSaveData& sodium = MaterialLevels(ElementType::Sodium);
    sodium.SpawnTimeLevel = 3;
    sodium.GravityLevel = 4;
    sodium.CashValueLevel = 5;
    Upgrades().IncreaseMaterialValueLevel = 10;
    ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource([] { return 1.25; });
    // Every property follows the new selection at once.
    EXPECT_EQ(MaterialCalculations::ElementType(), ElementType::Sodium);
    EXPECT_EQ(&MaterialCalculations::LocalData(), MaterialData::GetMaterialData(ElementType::Sodium));
    EXPECT_EQ(MaterialCalculations::MaterialSaveData(), &sodium);
    EXPECT_EQ(MaterialCalculations::CurrentSpawnTimeLevel(), 3.0f);
    EXPECT_EQ(MaterialCalculations::CurrentGravityLevel(), 4.0f);
    EXPECT_EQ(MaterialCalculations::CurrentCashValueLevel(), 5.0);
    EXPECT_EQ(MaterialCalculations::MaxGravityLevel(), 10.0f);
    EXPECT_EQ(MaterialCalculations::MaxCashValueLevel(), 7.0);
    const MaterialInputs in{*MaterialData::GetMaterialData(ElementType::Sodium), sodium, &Upgrades()};
    EXPECT_EQ(MaterialCalculations::CostPerLevel(), MaterialCalculations::CostPerLevel(in));
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(), MaterialCalculations::SpawnSpeed(in));
    EXPECT_EQ(MaterialCalculations::SpawnSpeedCost(), MaterialCalculations::SpawnSpeedCost(in));
    EXPECT_EQ(MaterialCalculations::Gravity(), MaterialCalculations::Gravity(in));
    EXPECT_EQ(MaterialCalculations::GravityCost(), MaterialCalculations::GravityCost(in));
    EXPECT_EQ(MaterialCalculations::CashValuePerLevel(), MaterialCalculations::CashValuePerLevel(in));
    EXPECT_EQ(MaterialCalculations::CashValue(), MaterialCalculations::CashValue(in));
    EXPECT_EQ(MaterialCalculations::CashValueCost(), MaterialCalculations::CashValueCost(in));
    EXPECT_DOUBLE_EQ(MaterialCalculations::CashValue(), 0.1 * 1.1 * 1.25 * 7 * 6);  // the live levels count

    // A block keeps its own element: its value uses that element's levels, not the selection's.
    MaterialSaveData& tin = MaterialLevels(ElementType::Tin);
    tin.CashValueLevel = 2;
    tin.GravityLevel = 1;
    const MaterialInputs tinIn{*MaterialData::GetMaterialData(ElementType::Tin), tin, &Upgrades()};
    EXPECT_EQ(MaterialCalculations::GetCashValuePerLevel(ElementType::Tin),
              MaterialCalculations::CashValuePerLevel(tinIn));
    EXPECT_EQ(MaterialCalculations::GetCashValue(ElementType::Tin), MaterialCalculations::CashValue(tinIn));
    EXPECT_EQ(MaterialCalculations::GetCurrentGravity(ElementType::Tin),
              MaterialCalculations::Gravity(tinIn));
}

TEST_F(MaterialLiveRecord, MissingEntryOrRecordReadsAsLevelZero) {
    Record().MaterialData.erase(ElementType::Barium);
    EXPECT_EQ(MaterialCalculations::GetCashValue(ElementType::Barium), 4.0 * 7);
    EXPECT_EQ(MaterialCalculations::GetCurrentGravity(ElementType::Barium), 9.81f);

    SaveGameController::UnloadGame();
    EXPECT_EQ(MaterialCalculations::ElementType(), ElementType::Graphite);
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(), 10.0f);
    EXPECT_EQ(MaterialCalculations::CashValue(), 0.01 * 7);
}

// The grinder formulas on levels of the test's own: the multipliers' sources are the only other input.
class GrinderFormulas : public ::testing::Test {
protected:
    void SetUp() override { ExternalMultipliers::ResetAll(); }
    void TearDown() override { ExternalMultipliers::ResetAll(); }

    GrinderInputs Of(ElementType type) const {
        return {*GrinderData::GetMaterialData(type), levels, &upgrades};
    }

    GrinderSaveData levels;
    GeneralUpgradeModel upgrades;
};

TEST_F(GrinderFormulas, GraphiteAtLevelZero) {
    const GrinderInputs in = Of(ElementType::Graphite);
    EXPECT_EQ(GrinderCalculations::ToothDamage(in), 0.019999999552965164);
    EXPECT_EQ(GrinderCalculations::SpinSpeed(in), 50.0f);
    EXPECT_EQ(GrinderCalculations::CurrentToothCount(in), 1);
    for (double price : {GrinderCalculations::SpinSpeedCost(in), GrinderCalculations::TeethCost(in),
                         GrinderCalculations::DamageCost(in)}) {
        EXPECT_DOUBLE_EQ(price, 0.03);
    }
    // No general upgrade record reads as every upgrade at level 0.
    EXPECT_EQ(GrinderCalculations::ToothDamage({in.model, in.levels, nullptr}), 0.019999999552965164);
}

TEST_F(GrinderFormulas, EveryMultiplierEntersTheDamageInOrderAndIsReadAfresh) {
    levels.CurrentTeethDamageLevel = 3;
    const GrinderInputs in = Of(ElementType::Graphite);
    const double plain = GrinderCalculations::ToothDamage(in);
    const float spin = GrinderCalculations::SpinSpeed(in);

    ExternalMultipliers::SetOverDriveDamageMultiplierSource([] { return 5.0; });
    EXPECT_EQ(GrinderCalculations::ToothDamage(in), plain * 5);
    EXPECT_EQ(GrinderCalculations::SpinSpeed(in), spin);
    EXPECT_DOUBLE_EQ(GrinderCalculations::DamageCost(in), 0.03 * 4);

    ExternalMultipliers::SetAdDamageMultiplierSource([] { return 1.5; });
    ExternalMultipliers::SetGrinderFurnanceAppliedEffectSource([] { return 1.07; });
    upgrades.IncreaseTeethDamageLevel = 20;
    upgrades.IncreaseGemTeethDamageLevel = 5;
    const double perLevel = static_cast<double>(0.02f) * 1.5 * 5.0 * 1.2 * 1.1 * 1.07;
    EXPECT_EQ(GrinderCalculations::ToothDamagePerLevel(in), perLevel);
    EXPECT_EQ(GrinderCalculations::ToothDamage(in), perLevel + perLevel * 3);

    ExternalMultipliers::SetOverDriveDamageMultiplierSource(nullptr);  // the overdrive ends
    EXPECT_EQ(GrinderCalculations::ToothDamagePerLevel(in),
              static_cast<double>(0.02f) * 1.5 * 1.0 * 1.2 * 1.1 * 1.07);
}

TEST_F(GrinderFormulas, AnotherTeethElement) {
    levels.SpinLevel = 15;
    levels.CurrentTeethCountLevel = 7;
    const GrinderInputs in = Of(ElementType::Molybdenum);
    EXPECT_EQ(GrinderCalculations::SpinSpeed(in), 50.0f + 15.0f * 10.4f);
    EXPECT_EQ(GrinderCalculations::CurrentToothCount(in), 8);
    EXPECT_EQ(GrinderCalculations::ToothDamage(in), 4.21851e17);
    EXPECT_DOUBLE_EQ(GrinderCalculations::TeethCost(in), 0.3 * 3.85e23 * 8);
    EXPECT_DOUBLE_EQ(GrinderCalculations::SpinSpeedCost(in), 0.3 * 3.85e23 * 16);
    // Another element's teeth at a level of choice: scaled by the two elements' table values.
    const GrinderInputs graphite = Of(ElementType::Graphite);
    EXPECT_DOUBLE_EQ(*GrinderCalculations::ToothDamageOf(graphite, ElementType::Molybdenum, 0.0f),
                     GrinderCalculations::ToothDamagePerLevel(in));
    EXPECT_FALSE(GrinderCalculations::ToothDamageOf(graphite, static_cast<ElementType>(99), 0.0f));
}

// The facades without arguments read the selected teeth element of the live record.
TEST_F(GrinderLiveRecord, FollowTheSelectedTeethElement) {
    EXPECT_EQ(GrinderCalculations::MaxToothLevel(), 2);
    EXPECT_EQ(GrinderCalculations::MaxSpinLevel(), 10.0f);
    EXPECT_EQ(GrinderCalculations::MaxToothDamageLevel(), 6.0f);
    EXPECT_EQ(GrinderCalculations::GrinderCompletionReward(), 50.0f);
    EXPECT_FALSE(GrinderCalculations::GrinderCompletionRewardGiven());

    SaveGameController::SetSelectedTeethType(ElementType::Molybdenum);
    GrinderSaveData& molybdenum = GrinderLevels(ElementType::Molybdenum);
    molybdenum.SpinLevel = 15;
    molybdenum.CurrentTeethCountLevel = 7;
    molybdenum.GemCompletedRewardGiven = true;
    Upgrades().IncreaseTeethDamageLevel = 20;
    EXPECT_EQ(GrinderCalculations::ElementType(), ElementType::Molybdenum);
    EXPECT_EQ(GrinderCalculations::GrinderSaveData(), &molybdenum);
    EXPECT_EQ(&GrinderCalculations::LocalGrinderModel(),
              GrinderData::GetMaterialData(ElementType::Molybdenum));
    EXPECT_TRUE(GrinderCalculations::GrinderCompletionRewardGiven());
    const GrinderInputs in{*GrinderData::GetMaterialData(ElementType::Molybdenum), molybdenum, &Upgrades()};
    EXPECT_EQ(GrinderCalculations::SpinSpeed(), GrinderCalculations::SpinSpeed(in));
    EXPECT_EQ(GrinderCalculations::CurrentToothCount(), 8);
    EXPECT_EQ(GrinderCalculations::ToothDamage(), GrinderCalculations::ToothDamage(in));
    EXPECT_EQ(GrinderCalculations::TeethCost(), GrinderCalculations::TeethCost(in));
    EXPECT_EQ(GrinderCalculations::SpinSpeedCost(), GrinderCalculations::SpinSpeedCost(in));
    EXPECT_EQ(GrinderCalculations::DamageCost(), GrinderCalculations::DamageCost(in));
}

const GeneralUpgradeRow& RowOf(GeneralUpgradeType type) {
    return GeneralUpgradeTable::Get(type);
}

TEST(GeneralUpgradeTable, GemPricedUpgradesInSinglePrecision) {
    using T = GeneralUpgradeType;
    struct Case {
        const char* name;
        T type;
        float level;
        double effectAt, nextAt, costAt;
    };
    const Case cases[] = {
        {"bomb 0", T::IncreaseBombChance, 0, 1, static_cast<double>(1.01f), 20},
        {"bomb 500", T::IncreaseBombChance, 500, 6, static_cast<double>(1.0f + 0.01f * 501.0f), 10020},
        {"gem 0", T::IncreaseGemChance, 0, 1, static_cast<double>(1.01f), 20},
        {"gem 37", T::IncreaseGemChance, 37, static_cast<double>(1.0f + 0.01f * 37.0f),
         static_cast<double>(1.0f + 0.01f * 38.0f), 760},
        {"gem teeth 0", T::IncreaseTeethDamageGemCost, 0, 0, 2, 50},
        {"gem teeth 10", T::IncreaseTeethDamageGemCost, 10, 20, 22, 550},
        {"offline 0", T::IncreaseOfflineGems, 0, 0, 50, 1500},
        {"offline 50", T::IncreaseOfflineGems, 50, 2500, 2550, 76500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneralUpgradeRow& row = RowOf(c.type);
        EXPECT_EQ(row.currency, UpgradeCurrency::Gems);
        EXPECT_EQ(GeneralUpgradeTable::Effect(row, c.level), c.effectAt);
        EXPECT_EQ(GeneralUpgradeTable::EffectNextLevel(row, c.level), c.nextAt);
        EXPECT_EQ(GeneralUpgradeTable::Cost(row, c.level, 0), c.costAt);
    }
    EXPECT_EQ(GeneralUpgradeTable::AppliedEffect(RowOf(T::IncreaseTeethDamageGemCost), 10), 1.2);
    EXPECT_EQ(GeneralUpgradeTable::Cost(RowOf(T::IncreaseTeethDamageGemCost), 10, 2), 50.0 + 50.0 * 12);
    EXPECT_EQ(GeneralUpgradeTable::Cost(RowOf(T::IncreaseOfflineGems), 3, 1), 1500.0 + 1500.0 * 4);
}

TEST(GeneralUpgradeTable, CashPriceExponentSwitchesOnTheCurrentLevel) {
    struct Case {
        float level;
        float plus;
        double price;
    };
    const Case cases[] = {
        {0, 0, 500},
        {1, 0, 1000},
        {2, 0, 500 + std::pow(2.0, 1.5) * 500},
        {1000, 0, 500 + std::pow(1000.0, 1.5) * 500},
        {1000, 5, 500 + std::pow(1005.0, 1.5) * 500},  // the exponent follows L, not L + n
        {1001, 0, 500 + std::pow(1001.0, 1.8) * 500},
        {100000, 0, 500 + std::pow(100000.0, 1.8) * 500},
        {100000, 1, 500 + std::pow(100001.0, 1.8) * 500},
        {100001, 0, 500 + std::pow(100001.0, 4.0) * 500},
    };
    for (GeneralUpgradeType type :
         {GeneralUpgradeType::IncreaseTeethDamage, GeneralUpgradeType::IncreaseMaterialValue}) {
        const GeneralUpgradeRow& row = RowOf(type);
        EXPECT_EQ(row.currency, UpgradeCurrency::Cash);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.level);
            EXPECT_EQ(GeneralUpgradeTable::Cost(row, c.level, c.plus), c.price);
        }
        EXPECT_EQ(GeneralUpgradeTable::Effect(row, 0), 0);
        EXPECT_EQ(GeneralUpgradeTable::AppliedEffect(row, 0), 1);
        EXPECT_EQ(GeneralUpgradeTable::Effect(row, 35), 35);
        EXPECT_EQ(GeneralUpgradeTable::EffectNextLevel(row, 35), 36);
        EXPECT_EQ(GeneralUpgradeTable::AppliedEffect(row, 35), 1.35);
    }
}

TEST(GeneralUpgradeTable, RowsNameTheirSavedLevelAndFurnace) {
    GeneralUpgradeModel levels;
    levels.IncreaseGemTeethDamageLevel = 7;
    levels.IncreaseGrinderFurnanceValueLevel = 3;
    EXPECT_EQ(GeneralUpgradeTable::Level(RowOf(GeneralUpgradeType::IncreaseTeethDamageGemCost), &levels),
              7.0f);
    EXPECT_EQ(GeneralUpgradeTable::Level(RowOf(GeneralUpgradeType::IncreaseGrinderFurnanceValue), &levels),
              3.0f);
    EXPECT_EQ(GeneralUpgradeTable::Level(RowOf(GeneralUpgradeType::IncreaseBombChance), nullptr), 0.0f);
    EXPECT_EQ(RowOf(GeneralUpgradeType::IncreaseMaterialFurnanceValue).furnance, UpgradeFurnance::Material);
    EXPECT_EQ(RowOf(GeneralUpgradeType::IncreaseGrinderFurnanceValue).furnance, UpgradeFurnance::Grinder);
    EXPECT_EQ(RowOf(GeneralUpgradeType::IncreaseOfflineGems).furnance, UpgradeFurnance::None);
    for (GeneralUpgradeType none :
         {GeneralUpgradeType::IncreaseOfflineCash, GeneralUpgradeType::DescreaseOverDriveCooldown,
          GeneralUpgradeType::IncreaseOverDriveDamageMult, static_cast<GeneralUpgradeType>(11)})
        EXPECT_EQ(GeneralUpgradeTable::Find(none), nullptr);
}

TEST(GeneralUpgradeTable, GemValuePerElement) {
    struct Case {
        int value;
        float gems;
    };
    const Case cases[] = {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {52, 5.3f}, {53, 5.4f}, {54, 0.1f}, {-1, 0.1f}};
    for (const Case& c : cases) {
        EXPECT_EQ(IncreaseGemChanceCalculations::GetGemValue(static_cast<ElementType>(c.value)), c.gems)
            << c.value;
    }
}

// The named classes read their level from the live record.
TEST_F(GeneralUpgradeFacades, ReadTheLiveLevels) {
    Upgrades().IncreaseBombChanceLevel = 500;
    Upgrades().IncreaseMaterialValueLevel = 35;
    Upgrades().IncreaseGemTeethDamageLevel = 10;
    Upgrades().OfflineGemsLevel = 3;
    EXPECT_EQ(IncreaseBombSpawnChanceCalculations::Level(), 500.0f);
    EXPECT_EQ(IncreaseBombSpawnChanceCalculations::Effect(), 6);
    EXPECT_EQ(IncreaseBombSpawnChanceCalculations::GemCost(), 10020);
    EXPECT_EQ(IncreaseGemChanceCalculations::GemCost(), 20);
    EXPECT_EQ(IncreaseMaterialValueCalculations::EffectNextLevel(), 36);
    EXPECT_EQ(IncreaseMaterialValueCalculations::AppliedEffect(), 1.35);
    EXPECT_EQ(IncreaseMaterialValueCalculations::CashCost(), 500 + std::pow(35.0, 1.5) * 500);
    EXPECT_EQ(IncreaseTeethDamageCalculations::CashCost(), 500);
    EXPECT_EQ(IncreaseGemTeethDamageCalculations::AppliedEffect(), 1.2);
    EXPECT_EQ(IncreaseOfflineGemsCalculations::GetCostForCurrentPlusLevel(1), 1500.0 + 1500.0 * 4);
    EXPECT_EQ(IncreaseOfflineGemsCalculations::Effect(), 150);
}

TEST_F(GeneralUpgradeFacades, NoRecordReadsAsLevelZero) {
    SaveGameController::UnloadGame();
    EXPECT_EQ(IncreaseBombSpawnChanceCalculations::Level(), 0.0f);
    EXPECT_EQ(IncreaseTeethDamageCalculations::CashCost(), 500);
    EXPECT_EQ(IncreaseGemTeethDamageCalculations::AppliedEffect(), 1);
}

// A record as a loaded save has it: an entry for every element, only Graphite owned.
SaveFileModel NewGameRecord() {
    SaveFileModel record;
    for (ElementType e : ElementHelper::GetElementsInOrder()) {
        GrinderSaveData grinder;
        grinder.ElementType = e;
        MaterialSaveData material;
        material.ElementType = e;
        record.GrinderData.emplace(e, grinder);
        record.MaterialData.emplace(e, material);
    }
    return record;
}

TEST(ElementAvailability, WalksTheUnlockOrderToTheFirstGap) {
    using E = ElementType;
    struct Case {
        const char* name;
        std::vector<E> materials, grinders;
        std::vector<E> expected;
    };
    const Case cases[] = {
        {"new game", {}, {}, {E::Graphite, E::Sodium}},
        {"gap at Sodium", {E::Lithium}, {}, {E::Graphite, E::Sodium}},
        {"Sodium as grinder only", {}, {E::Sodium}, {E::Graphite, E::Sodium, E::Lithium}},
        {"Sodium as material only", {E::Sodium}, {}, {E::Graphite, E::Sodium, E::Lithium}},
        {"mixed roles",
         {E::Sodium, E::Indium},
         {E::Lithium},
         {E::Graphite, E::Sodium, E::Lithium, E::Indium, E::Thallium}},
    };
    std::vector<E> list{E::Trundles, E::Trundles};  // previous content is dropped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFileModel record = NewGameRecord();
        for (E e : c.materials) record.MaterialData.at(e).Unlocked = true;
        for (E e : c.grinders) record.GrinderData.at(e).Unlocked = true;
        EXPECT_EQ(&BaseCalculations::GetAvailableElements(&record, list), &list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(ElementAvailability, AllOwnedGivesAllAndMissingEntriesCountAsNotOwned) {
    SaveFileModel record = NewGameRecord();
    for (ElementType e : ElementHelper::GetElementsInOrder()) record.MaterialData.at(e).Unlocked = true;
    std::vector<ElementType> list;
    BaseCalculations::GetAvailableElements(&record, list);
    EXPECT_EQ(list, ElementHelper::GetElementsInOrder());

    // Owned as grinder but without a material entry: not available.
    record.GrinderData.at(ElementType::Sodium).Unlocked = true;
    record.MaterialData.erase(ElementType::Sodium);
    EXPECT_FALSE(BaseCalculations::IsElementAvailable(&record, ElementType::Sodium));
    BaseCalculations::GetAvailableElements(&record, list);
    EXPECT_EQ(list, (std::vector<ElementType>{ElementType::Graphite, ElementType::Sodium}));
    EXPECT_FALSE(BaseCalculations::IsElementAvailable(&record, static_cast<ElementType>(99)));
    EXPECT_FALSE(BaseCalculations::IsElementAvailable(nullptr, ElementType::Graphite));
}

// Without arguments: the live record.
TEST_F(ElementAvailabilityLive, ReadsTheLiveRecord) {
    MaterialLevels(ElementType::Sodium).Unlocked = true;
    std::vector<ElementType> list;
    BaseCalculations::GetAvailableElements(list);
    EXPECT_EQ(list,
              (std::vector<ElementType>{ElementType::Graphite, ElementType::Sodium, ElementType::Lithium}));
    EXPECT_TRUE(BaseCalculations::IsElementAvailable(ElementType::Sodium));
    SaveGameController::UnloadGame();
    EXPECT_FALSE(BaseCalculations::IsElementAvailable(ElementType::Graphite));
}

TEST_F(NumberCacheSetting, ScientificNotationSettingSwitchesTheFormAtOnce) {
    // The same number, 23450, is formatted under both settings, so a text remembered from the
    // first form must not come back after the switch.
    SaveGameController::SetUseScientificNotation(true);
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(23450.0), "2.35E04");
    // Small numbers keep their plain form even with the setting on.
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(12.5), "12.5");
    // At most two decimals are shown and trailing zeros are dropped: 7.1 and not 7.10, while 2.345
    // above rounds to 2.35.
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(7100), "7.1E03");
    SaveGameController::SetUseScientificNotation(false);
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(23450.0), "23.45K");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(7100.0f), "7.1K");
}

}  // namespace
}  // namespace game
