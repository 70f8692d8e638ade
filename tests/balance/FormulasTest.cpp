// The material, grinder and general-upgrade formulas and element availability, on a live new-game
// record whose levels each test sets directly.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "balance/BalanceSaveFixture.h"
#include "balance/BaseCalculations.h"
#include "balance/ElementHelper.h"
#include "balance/ExternalMultipliers.h"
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

namespace game {
namespace {

using testing::BalanceSaveFixture;

// The empty subclasses only give each group of tests its own suite name. They all inherit the same
// setup, so every test starts on its own new game.
class MaterialFormulas : public BalanceSaveFixture {};
class GrinderFormulas : public BalanceSaveFixture {};
class GeneralUpgradeFormulas : public BalanceSaveFixture {};
class ElementAvailability : public BalanceSaveFixture {};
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

TEST_F(MaterialFormulas, HealthAndColourBySize) {
    struct Case {
        MaterialSize size;
        double health;
        float factor;  // 0: colour unchanged
    };
    const double h = 0.01;  // Graphite
    // From Size5 down, health is divided by 1, 2, 3, 4, 5 and 6, while the colour loses a tenth of
    // its brightness per step.
    const Case cases[] = {
        {MaterialSize::Size5, h, 0},        {MaterialSize::Size4, h * 0.5, 0.9f},
        {MaterialSize::Size3, h / 3, 0.8f}, {MaterialSize::Size2, h * 0.25, 0.7f},
        {MaterialSize::Size1, h / 5, 0.6f}, {MaterialSize::SizeSmallest, h / 6, 0.5f},
    };
    const pw::Color base = ElementHelper::GetElementColor(ElementType::Graphite);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        EXPECT_EQ(MaterialCalculations::GetMaterialHealth(ElementType::Graphite, c.size), c.health);
        // Only red, green and blue are scaled. Alpha stays 1, so smaller pieces get darker but not
        // transparent.
        const pw::Color expected =
            c.factor == 0 ? base : pw::Color(base.r * c.factor, base.g * c.factor, base.b * c.factor, 1.0f);
        EXPECT_EQ(MaterialCalculations::GetMaterialColor(ElementType::Graphite, c.size), expected);
    }
    EXPECT_EQ(MaterialCalculations::GetMaterialColor(ElementType::Graphite, MaterialSize::SizeSmallest).r,
              144 / 255.0f * 0.5f);
    EXPECT_EQ(MaterialCalculations::GetMaterialHealth(ElementType::Trundles, MaterialSize::Size5), 1.41e46);
}

TEST_F(MaterialFormulas, SizesOutsideTheEnumerationRaiseTheirFixedErrors) {
    // There are six sizes, so 6 is the first value past the end and -1 the last one before the
    // start.
    for (int raw : {-1, 6, 100}) {
        const auto size = static_cast<MaterialSize>(raw);
        try {
            MaterialCalculations::GetMaterialHealth(ElementType::Graphite, size);
            // Without this line a call that returns normally would pass the test unnoticed. An
            // exception of another type isn't caught here and fails the test by itself.
            ADD_FAILURE() << "no error for health of size " << raw;
        } catch (const std::out_of_range& e) {
            // The message is just the name of the function, which tells the two errors apart.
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

TEST_F(MaterialFormulas, SpawnGravityAndPricesOfTheSelectedElement) {
    EXPECT_EQ(MaterialCalculations::SpawnSize(), MaterialSize::Size5);
    // Each level takes one second off Graphite's 10, so level 9 leaves the 1 second expected
    // below.
    MaterialLevels(ElementType::Graphite).SpawnTimeLevel = 9;  // its maximum
    EXPECT_EQ(MaterialCalculations::MaxSpawnTimeLevel(), 9.0f);
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(), 1.0f);

    // Nothing has been upgraded yet, so the per-level gravity of an element must not show: every
    // one falls at the base value.
    for (ElementType type : ElementHelper::GetElementsInOrder()) {
        EXPECT_EQ(MaterialCalculations::GetCurrentGravity(type), 9.81f);
    }
    MaterialLevels(ElementType::Lithium).GravityLevel = 10;
    // Lithium adds 0.3 per level, so its maximum of 10 levels gives 9.81 + 3 = 12.81. The element
    // is passed in and need not be the selected one.
    EXPECT_EQ(MaterialCalculations::GetCurrentGravity(ElementType::Lithium), 9.81f + 0.3f * 10.0f);

    SaveGameController::SetSelectedMaterialType(ElementType::Sodium);
    MaterialSaveData& sodium = MaterialLevels(ElementType::Sodium);
    // The three levels are equal on purpose, so the three prices below must come out equal too.
    sodium.SpawnTimeLevel = 3;
    sodium.GravityLevel = 3;
    sodium.CashValueLevel = 3;
    // Every property follows the new selection at once.
    EXPECT_EQ(MaterialCalculations::ElementType(), ElementType::Sodium);
    EXPECT_EQ(&MaterialCalculations::LocalData(), MaterialData::GetMaterialData(ElementType::Sodium));
    EXPECT_EQ(MaterialCalculations::MaterialSaveData(), &sodium);
    // This is 0.3 of the unlock cost of 5. An upgrade then costs this amount times the current
    // level plus one.
    EXPECT_DOUBLE_EQ(MaterialCalculations::CostPerLevel(), 1.5);
    EXPECT_DOUBLE_EQ(MaterialCalculations::SpawnSpeedCost(), 6.0);  // 0.3 * 5 * (3 + 1)
    EXPECT_DOUBLE_EQ(MaterialCalculations::GravityCost(), 6.0);
    EXPECT_DOUBLE_EQ(MaterialCalculations::CashValueCost(), 6.0);
    // Sodium starts at 11 seconds, one more than Graphite, and three levels bring it to 8.
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(), 11.0f - 3.0f);
    EXPECT_EQ(MaterialCalculations::Gravity(), 9.81f + 0.2f * 3.0f);
    EXPECT_EQ(MaterialCalculations::MaxGravityLevel(), 10.0f);
    EXPECT_EQ(MaterialCalculations::MaxCashValueLevel(), 7.0);
}

TEST_F(MaterialFormulas, CashValueScalesWithLevelAndMultipliersInOrder) {
    // Level 0 is already worth one full step, because the value is the per-level amount plus that
    // amount times the level.
    EXPECT_EQ(MaterialCalculations::CashValue(), 0.01 * 7);  // Graphite at level 0: 0.07 per block

    Upgrades().IncreaseMaterialValueLevel = 10;
    ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource([] { return 1.25; });
    MaterialLevels(ElementType::Graphite).CashValueLevel = 4;
    // The factors stand in the order the formula applies them, since another order may round
    // differently and the comparison is exact. Level 10 of the upgrade gives 1.1 and the source
    // gives 1.25, so a step is worth about 0.09625 and level 4 about 0.48125.
    const double perLevel = 0.01 * 1.1 * 1.25 * 7;
    EXPECT_EQ(MaterialCalculations::CashValuePerLevel(), perLevel);
    EXPECT_EQ(MaterialCalculations::CashValue(), perLevel + perLevel * 4);

    // A block keeps its own element: its value uses that element's levels, not the selection's.
    MaterialLevels(ElementType::Tin).CashValueLevel = 2;
    // Tin gets the same global multipliers but its own level: 32 * 1.1 * 1.25 * 7 is 308 per step,
    // and level 2 makes three steps, 924.
    const double tinPerLevel = 32 * 1.1 * 1.25 * 7;
    EXPECT_EQ(MaterialCalculations::GetCashValue(ElementType::Tin), tinPerLevel + tinPerLevel * 2);
}

TEST_F(MaterialFormulas, MissingEntryOrRecordReadsAsLevelZero) {
    // Removing the entry leaves the balance table untouched, so the element still has its level 0
    // value of 4 * 7 = 28 and the base gravity.
    Record().MaterialData.erase(ElementType::Barium);
    EXPECT_EQ(MaterialCalculations::GetCashValue(ElementType::Barium), 4.0 * 7);
    EXPECT_EQ(MaterialCalculations::GetCurrentGravity(ElementType::Barium), 9.81f);

    // With no record there is no selection either, and the formulas fall back to Graphite at level
    // 0. The fixture unloads once more in TearDown, so unloading twice has to be harmless.
    SaveGameController::UnloadGame();
    EXPECT_EQ(MaterialCalculations::ElementType(), ElementType::Graphite);
    EXPECT_EQ(MaterialCalculations::SpawnSpeed(), 10.0f);
    EXPECT_EQ(MaterialCalculations::CashValue(), 0.01 * 7);
}

TEST_F(GrinderFormulas, GraphiteAtLevelZero) {
    EXPECT_EQ(GrinderCalculations::ToothDamage(), 0.019999999552965164);
    // A spin of 50 and a single tooth are the starting values; levels add to them.
    EXPECT_EQ(GrinderCalculations::SpinSpeed(), 50.0f);
    EXPECT_EQ(GrinderCalculations::CurrentToothCount(), 1);
    EXPECT_EQ(GrinderCalculations::MaxToothLevel(), 2);
    EXPECT_EQ(GrinderCalculations::MaxSpinLevel(), 10.0f);
    EXPECT_EQ(GrinderCalculations::MaxToothDamageLevel(), 6.0f);
    EXPECT_EQ(GrinderCalculations::GrinderCompletionReward(), 50.0f);
    EXPECT_FALSE(GrinderCalculations::GrinderCompletionRewardGiven());
    // All three prices share one rule, 0.3 * unlock cost * (level + 1), here 0.3 * 0.1 * 1.
    for (double price : {GrinderCalculations::SpinSpeedCost(), GrinderCalculations::TeethCost(),
                         GrinderCalculations::DamageCost()}) {
        EXPECT_DOUBLE_EQ(price, 0.03);
    }
}

TEST_F(GrinderFormulas, EveryMultiplierEntersTheDamageInOrderAndIsReadAfresh) {
    GrinderLevels(ElementType::Graphite).CurrentTeethDamageLevel = 3;
    // Level 3 means four steps of damage, about 0.08. Both values are read before any multiplier
    // is set, to serve as the baseline.
    const double plain = GrinderCalculations::ToothDamage();
    const float spin = GrinderCalculations::SpinSpeed();

    ExternalMultipliers::SetOverDriveDamageMultiplierSource([] { return 5.0; });
    EXPECT_EQ(GrinderCalculations::ToothDamage(), plain * 5);
    // Overdrive raises damage only: the spin speed must stay the same, and the price below still
    // follows from the level alone.
    EXPECT_EQ(GrinderCalculations::SpinSpeed(), spin);
    EXPECT_DOUBLE_EQ(GrinderCalculations::DamageCost(), 0.03 * 4);

    ExternalMultipliers::SetAdDamageMultiplierSource([] { return 1.5; });
    ExternalMultipliers::SetGrinderFurnanceAppliedEffectSource([] { return 1.07; });
    Upgrades().IncreaseTeethDamageLevel = 20;
    Upgrades().IncreaseGemTeethDamageLevel = 5;
    // The order is table value, ad, overdrive, teeth upgrade, gem upgrade, furnace. Level 20 of
    // the teeth upgrade gives 1.2, and level 5 of the gem upgrade gives 1.1 because each of its
    // levels counts 2 percent. The cast from float repeats the table's exact starting value.
    const double perLevel = static_cast<double>(0.02f) * 1.5 * 5.0 * 1.2 * 1.1 * 1.07;
    EXPECT_EQ(GrinderCalculations::ToothDamagePerLevel(), perLevel);
    EXPECT_EQ(GrinderCalculations::ToothDamage(), perLevel + perLevel * 3);

    // Clearing a source puts its factor back to 1 without touching the others, and the next call
    // already sees it, so no product may be kept between calls.
    ExternalMultipliers::SetOverDriveDamageMultiplierSource(nullptr);  // the overdrive ends
    EXPECT_EQ(GrinderCalculations::ToothDamagePerLevel(),
              static_cast<double>(0.02f) * 1.5 * 1.0 * 1.2 * 1.1 * 1.07);
}

TEST_F(GrinderFormulas, FollowTheSelectedTeethElement) {
    // The teeth have a selection of their own, separate from the material selection used in the
    // tests above.
    SaveGameController::SetSelectedTeethType(ElementType::Molybdenum);
    GrinderSaveData& molybdenum = GrinderLevels(ElementType::Molybdenum);
    molybdenum.SpinLevel = 15;
    molybdenum.CurrentTeethCountLevel = 7;
    molybdenum.GemCompletedRewardGiven = true;
    EXPECT_EQ(GrinderCalculations::ElementType(), ElementType::Molybdenum);
    EXPECT_EQ(GrinderCalculations::GrinderSaveData(), &molybdenum);
    EXPECT_EQ(&GrinderCalculations::LocalGrinderModel(),
              GrinderData::GetMaterialData(ElementType::Molybdenum));
    // 50 + 15 * 10.4 gives a speed of 206.
    EXPECT_EQ(GrinderCalculations::SpinSpeed(), 50.0f + 15.0f * 10.4f);
    EXPECT_EQ(GrinderCalculations::CurrentToothCount(), 8);
    EXPECT_TRUE(GrinderCalculations::GrinderCompletionRewardGiven());
    // The damage level is still 0, so the damage is exactly one step, the table value.
    EXPECT_EQ(GrinderCalculations::ToothDamage(), 4.21851e17);
    EXPECT_DOUBLE_EQ(GrinderCalculations::TeethCost(), 0.3 * 3.85e23 * 8);
    EXPECT_DOUBLE_EQ(GrinderCalculations::SpinSpeedCost(), 0.3 * 3.85e23 * 16);
}

TEST_F(GeneralUpgradeFormulas, GemPricedUpgradesInSinglePrecision) {
    struct Case {
        const char* name;
        // Points straight into the live record, so the loop can set a level without knowing which
        // upgrade it belongs to. The record must stay loaded while the table is in use.
        float* level;
        float setLevel;
        double (*effect)();
        double (*next)();
        double (*cost)();
        double effectAt, nextAt, costAt;
    };
    GeneralUpgradeModel& u = Upgrades();
    // Gem prices rise by a fixed step, the step times (level + 1): 20 * 501 = 10020 for bombs at
    // level 500 and 1500 * 51 = 76500 for offline gems at level 50. The effects are worked out in
    // float and then widened, so 1.01f is expected where a double 1.01 would not match.
    const Case cases[] = {
        {"bomb 0", &u.IncreaseBombChanceLevel, 0, IncreaseBombSpawnChanceCalculations::Effect,
         IncreaseBombSpawnChanceCalculations::EffectNextLevel, IncreaseBombSpawnChanceCalculations::GemCost,
         1, static_cast<double>(1.01f), 20},
        {"bomb 500", &u.IncreaseBombChanceLevel, 500, IncreaseBombSpawnChanceCalculations::Effect,
         IncreaseBombSpawnChanceCalculations::EffectNextLevel, IncreaseBombSpawnChanceCalculations::GemCost,
         6, static_cast<double>(1.0f + 0.01f * 501.0f), 10020},
        {"gem 0", &u.IncreaseGemChanceLevel, 0, IncreaseGemChanceCalculations::Effect,
         IncreaseGemChanceCalculations::EffectNextLevel, IncreaseGemChanceCalculations::GemCost, 1,
         static_cast<double>(1.01f), 20},
        {"gem 37", &u.IncreaseGemChanceLevel, 37, IncreaseGemChanceCalculations::Effect,
         IncreaseGemChanceCalculations::EffectNextLevel, IncreaseGemChanceCalculations::GemCost,
         static_cast<double>(1.0f + 0.01f * 37.0f), static_cast<double>(1.0f + 0.01f * 38.0f), 760},
        {"gem teeth 0", &u.IncreaseGemTeethDamageLevel, 0, IncreaseGemTeethDamageCalculations::Effect,
         IncreaseGemTeethDamageCalculations::EffectNextLevel, IncreaseGemTeethDamageCalculations::GemCost, 0,
         2, 50},
        {"gem teeth 10", &u.IncreaseGemTeethDamageLevel, 10, IncreaseGemTeethDamageCalculations::Effect,
         IncreaseGemTeethDamageCalculations::EffectNextLevel, IncreaseGemTeethDamageCalculations::GemCost, 20,
         22, 550},
        {"offline 0", &u.OfflineGemsLevel, 0, IncreaseOfflineGemsCalculations::Effect,
         IncreaseOfflineGemsCalculations::EffectNextLevel, IncreaseOfflineGemsCalculations::GemCost, 0, 50,
         1500},
        {"offline 50", &u.OfflineGemsLevel, 50, IncreaseOfflineGemsCalculations::Effect,
         IncreaseOfflineGemsCalculations::EffectNextLevel, IncreaseOfflineGemsCalculations::GemCost, 2500,
         2550, 76500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *c.level = c.setLevel;
        EXPECT_EQ(c.effect(), c.effectAt);
        EXPECT_EQ(c.next(), c.nextAt);
        EXPECT_EQ(c.cost(), c.costAt);
    }
    u.IncreaseGemTeethDamageLevel = 10;
    // An effect of 20 is a percentage here: 1 + 20 / 100 gives 1.2.
    EXPECT_EQ(IncreaseGemTeethDamageCalculations::AppliedEffect(), 1.2);
    // The argument is added to the current level before pricing: 10 + 2 = 12 gives 50 + 600 = 650,
    // while 0 would give the price of the next level, 550.
    EXPECT_EQ(IncreaseGemTeethDamageCalculations::GetCostForCurrentPlusLevel(2), 50.0 + 50.0 * 12);
    u.OfflineGemsLevel = 3;
    EXPECT_EQ(IncreaseOfflineGemsCalculations::GetCostForCurrentPlusLevel(1), 1500.0 + 1500.0 * 4);
}

TEST_F(GeneralUpgradeFormulas, CashPriceExponentSwitchesOnTheCurrentLevel) {
    struct Case {
        float level;
        float plus;
        double price;
    };
    // The price is 500 + (L + n)^e * 500, where e is 1.5 up to level 1000, 1.8 up to 100000 and 4
    // above that. Both limits belong to the lower band, so the rows sit on each limit and one past
    // it. Level 2 costs about 1914.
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
    GeneralUpgradeModel& u = Upgrades();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Teeth damage and material value share one price curve, so both are set to the same level
        // and must agree on every row.
        u.IncreaseTeethDamageLevel = c.level;
        u.IncreaseMaterialValueLevel = c.level;
        EXPECT_EQ(IncreaseTeethDamageCalculations::GetCostForCurrentPlusLevel(c.plus), c.price);
        EXPECT_EQ(IncreaseMaterialValueCalculations::GetCostForCurrentPlusLevel(c.plus), c.price);
        // CashCost() takes no offset, so it can only be compared on the rows that add nothing to
        // the level.
        if (c.plus == 0) {
            EXPECT_EQ(IncreaseTeethDamageCalculations::CashCost(), c.price);
            EXPECT_EQ(IncreaseMaterialValueCalculations::CashCost(), c.price);
        }
    }
    u.IncreaseTeethDamageLevel = 0;
    EXPECT_EQ(IncreaseTeethDamageCalculations::Effect(), 0);
    // An effect of 0 percent must become a factor of 1; a factor of 0 would wipe out all damage.
    EXPECT_EQ(IncreaseTeethDamageCalculations::AppliedEffect(), 1);
    u.IncreaseMaterialValueLevel = 35;
    EXPECT_EQ(IncreaseMaterialValueCalculations::Effect(), 35);
    EXPECT_EQ(IncreaseMaterialValueCalculations::EffectNextLevel(), 36);
    EXPECT_EQ(IncreaseMaterialValueCalculations::AppliedEffect(), 1.35);
}

TEST_F(GeneralUpgradeFormulas, GemValuePerElement) {
    struct Case {
        int value;
        float gems;
    };
    // The value is a tenth of a gem times (index + 1), so index 52 gives 5.3. Values outside the
    // enumeration, 54 and -1 here, give the same 0.1 as the first element.
    const Case cases[] = {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {52, 5.3f}, {53, 5.4f}, {54, 0.1f}, {-1, 0.1f}};
    for (const Case& c : cases) {
        EXPECT_EQ(IncreaseGemChanceCalculations::GetGemValue(static_cast<ElementType>(c.value)), c.gems)
            << c.value;
    }
}

TEST_F(GeneralUpgradeFormulas, NoRecordReadsAsLevelZero) {
    SaveGameController::UnloadGame();
    EXPECT_EQ(IncreaseBombSpawnChanceCalculations::Level(), 0.0f);
    // At level 0 the power term is 0, which leaves the base price of 500.
    EXPECT_EQ(IncreaseTeethDamageCalculations::CashCost(), 500);
    EXPECT_EQ(IncreaseGemTeethDamageCalculations::AppliedEffect(), 1);
}

TEST_F(ElementAvailability, WalksTheUnlockOrderToTheFirstGap) {
    using E = ElementType;
    struct Case {
        const char* name;
        std::vector<E> materials, grinders;
        std::vector<E> expected;
    };
    // An element counts as owned through either role. The walk adds owned elements in unlock
    // order, then adds the first one not owned and stops. Lithium alone is therefore never
    // reached, because Sodium before it is the gap. In the last row Sodium, Lithium and Indium are
    // owned in mixed roles, and Thallium closes the list.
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
        // Loading again gives a new game, so the elements unlocked by the previous case don't
        // carry over.
        SaveGameController::LoadLocalGame();
        for (E e : c.materials) MaterialLevels(e).Unlocked = true;
        for (E e : c.grinders) GrinderLevels(e).Unlocked = true;
        // The function fills the caller's list and returns a reference to that same list, not to a
        // copy.
        EXPECT_EQ(&BaseCalculations::GetAvailableElements(list), &list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST_F(ElementAvailability, AllOwnedGivesAllAndMissingEntriesCountAsNotOwned) {
    for (ElementType e : ElementHelper::GetElementsInOrder()) MaterialLevels(e).Unlocked = true;
    std::vector<ElementType> list;
    BaseCalculations::GetAvailableElements(list);
    // With everything owned there is no gap, so the walk ends at the last element with nothing
    // added after it.
    EXPECT_EQ(list, ElementHelper::GetElementsInOrder());

    // Owned as grinder but without a material entry: not available.
    GrinderLevels(ElementType::Sodium).Unlocked = true;
    // Only the material entry goes; the grinder entry stays owned. The missing entry alone makes
    // the element unavailable.
    Record().MaterialData.erase(ElementType::Sodium);
    EXPECT_FALSE(BaseCalculations::IsElementAvailable(ElementType::Sodium));
    BaseCalculations::GetAvailableElements(list);
    // Sodium still appears, but as the gap that ends the walk and not as an owned element, and
    // that is why Lithium no longer follows although it is unlocked.
    EXPECT_EQ(list, (std::vector<ElementType>{ElementType::Graphite, ElementType::Sodium}));
    // A value outside the enumeration is answered with false instead of an error.
    EXPECT_FALSE(BaseCalculations::IsElementAvailable(static_cast<ElementType>(99)));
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
