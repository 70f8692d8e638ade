// The element catalogue and the two balance tables: spot rows as designed, the column conventions
// across every row (a typo guard for the data), and the precision of each column.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "balance/ElementHelper.h"
#include "balance/ElementType.h"
#include "balance/GrinderData.h"
#include "balance/MaterialData.h"

namespace game {
namespace {

// One value just below the range, one just past its end and one far beyond, to catch a bounds
// check that is off by one at either side.
constexpr ElementType kOutside[] = {static_cast<ElementType>(-1), static_cast<ElementType>(kElementTypeCount),
                                    static_cast<ElementType>(1000)};

// Parsing is the exact inverse of naming. The result is an optional, and comparing it with a plain
// value succeeds only if it holds that value, so a name that fails to parse also fails the first
// check.
TEST(ElementTypeNames, EveryNameRoundTripsAndOnlyExactNamesParse) {
    for (std::int32_t i = 0; i < kElementTypeCount; ++i) {
        const auto type = static_cast<ElementType>(i);
        EXPECT_EQ(ElementTypeFromName(ElementTypeName(type)), type) << i;
        EXPECT_EQ(ElementTypeFromInt(i), type);
    }
    // The save keys keep the historic spellings; the display spelling is not a key.
    EXPECT_EQ(ElementTypeFromName("Calcuim"), ElementType::Calcuim);
    EXPECT_EQ(ElementTypeFromName("Vandaium"), ElementType::Vandaium);
    // These cover the display spelling, wrong case, an empty text, a trailing space and an unknown
    // name: parsing neither trims nor folds case.
    for (const char* bad : {"Calcium", "graphite", "", "Graphite ", "Unobtainium"}) {
        EXPECT_EQ(ElementTypeFromName(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(ElementTypeFromInt(-1), std::nullopt);
    EXPECT_EQ(ElementTypeFromInt(kElementTypeCount), std::nullopt);
    // Naming an invalid value gives an empty text, which itself doesn't parse, so an invalid value
    // can't come back as a valid element.
    EXPECT_EQ(ElementTypeName(static_cast<ElementType>(kElementTypeCount)), "");
}

TEST(ElementHelper, DisplayNamesColoursAndFurnaceValuesOfChosenRows) {
    struct Case {
        ElementType element;
        const char* name;
        const char* colour;
        double furnace;
    };
    const Case cases[] = {
        {ElementType::Graphite, "Graphite", "#909090", 0.15},
        {ElementType::Sodium, "Sodium", "#AB5CF2", 0.25},
        {ElementType::Calcuim, "Calcium", "#3DFF00", 1.25},
        {ElementType::Vandaium, "Vandaium", "#A6A6AB", 4.75},
        {ElementType::Trundles, "Trundles", "#EFD17D", 5.45},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElementHelper::String(c.element), c.name);
        EXPECT_EQ(ElementHelper::GetElementColorText(c.element), c.colour);
        // The comparison is exact because the table holds literals. A computed value may differ in
        // its last bit, which is why the loop over all rows below allows 1e-12.
        EXPECT_EQ(ElementHelper::GetFuranceValue(c.element), c.furnace);  // the literal, not 0.15 + 0.1 * v
    }
    // Only Calcuim's display name differs from its enumerator name.
    for (std::int32_t i = 0; i < kElementTypeCount; ++i) {
        const auto type = static_cast<ElementType>(i);
        // Skipping the row also skips its furnace check, but the chosen rows above already pin it:
        // index 11 gives 0.15 + 1.1 = 1.25.
        if (type == ElementType::Calcuim) continue;
        EXPECT_EQ(ElementHelper::String(type), ElementTypeName(type));
        EXPECT_NEAR(ElementHelper::GetFuranceValue(type), 0.15 + 0.1 * i, 1e-12) << i;
    }
}

// Accepted is a # followed by exactly six hexadecimal digits in either case. A missing #, five or
// seven digits, a non-hexadecimal letter or an empty text all give Clear instead of an error. Each
// pair of digits is divided by 255, so 90 becomes 144 / 255, about 0.565.
TEST(ElementHelper, ParsesColourTexts) {
    struct Case {
        const char* text;
        pw::Color expected;
    };
    const Case cases[] = {
        {"#909090", pw::Color(144 / 255.0f, 144 / 255.0f, 144 / 255.0f, 1)},
        {"#ab5cf2", pw::Color(0xAB / 255.0f, 0x5C / 255.0f, 0xF2 / 255.0f, 1)},
        {"#00FF00", pw::Color(0, 1, 0, 1)},
        {"909090", pw::Color::Clear()},
        {"#90909", pw::Color::Clear()},
        {"#9090900", pw::Color::Clear()},
        {"#GG0000", pw::Color::Clear()},
        {"", pw::Color::Clear()},
    };
    for (const Case& c : cases) EXPECT_EQ(ElementHelper::ParseHtmlColor(c.text), c.expected) << c.text;

    EXPECT_EQ(ElementHelper::GetElementColor(ElementType::Graphite),
              pw::Color(144 / 255.0f, 144 / 255.0f, 144 / 255.0f, 1));
    // A parsed colour has alpha 1, while a text that can't be parsed gives the clear colour.
    // Looking at alpha alone therefore finds a mistyped row without repeating every colour here.
    for (std::int32_t i = 0; i < kElementTypeCount; ++i) {
        EXPECT_EQ(ElementHelper::GetElementColor(static_cast<ElementType>(i)).a, 1.0f)
            << "unparsable colour row " << i;
    }
}

TEST(ElementHelper, ValuesOutsideTheEnumerationGiveEmptyResults) {
    // Text, colour and number lookups fall back to an empty value, but the two table lookups
    // return a null pointer, so their callers must check the result before using it.
    for (ElementType type : kOutside) {
        EXPECT_EQ(ElementHelper::String(type), "");
        EXPECT_EQ(ElementHelper::GetElementColor(type), pw::Color(0, 0, 0, 0));
        EXPECT_EQ(ElementHelper::GetFuranceValue(type), 0.0);
        EXPECT_EQ(MaterialData::GetMaterialData(type), nullptr);
        EXPECT_EQ(GrinderData::GetMaterialData(type), nullptr);
    }
}

TEST(ElementHelper, UnlockOrderIsAscendingAndComplete) {
    const std::vector<ElementType>& order = ElementHelper::GetElementsInOrder();
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kElementTypeCount));
    // Position i holding index i, together with the size check, rules out gaps, duplicates and a
    // changed order.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(ToIndex(order[i]), static_cast<std::int32_t>(i));
    // Comparing addresses shows that calls return a reference to the same list rather than
    // building a new one.
    EXPECT_EQ(&order, &ElementHelper::GetElementsInOrder());  // one shared list
}

// ---- Material table ----

static_assert(std::is_same_v<decltype(MaterialModel::UnlockCost), double>);
// Column types are part of the balance. Trundles' unlock cost of 4.39e38 is already above the
// largest float, about 3.4e38, and narrowing a double column would also change the rounding of
// smaller values.
static_assert(std::is_same_v<decltype(MaterialModel::MaxCashValueLevel), double>);
static_assert(std::is_same_v<decltype(MaterialModel::SpawnTime), float>);
static_assert(std::is_same_v<decltype(MaterialModel::Level5Health), double>);
static_assert(std::is_same_v<decltype(MaterialModel::GravityPerLevel), float>);

// Exact comparisons are used throughout, so each expected number has to be written with the same
// type as its column: 0.1f for gravity, but a plain 0.1 for the unlock cost.
TEST(MaterialData, ChosenRowsHoldTheDesignedValues) {
    struct Case {
        ElementType element;
        double unlockCost, cashValuePerLevel, maxCashValueLevel;
        float spawnTime;
        double level5Health;
        float gravityPerLevel;
    };
    const Case cases[] = {
        {ElementType::Graphite, 0.1, 0.01, 6, 10.0f, 0.01, 0.1f},
        {ElementType::Bismuth, 4000000000, 40690, 22, 26.0f, 2000000000000, 1.7f},
        {ElementType::Magnesium, 20000000000, 118001, 24, 27.0f, 20000000000000, 1.8f},
        {ElementType::Hafnium, 3.18e23, 3.45155e15, 71, 45.0f, 1.03e29, 3.6f},
        {ElementType::Titanium, 1.91e24, 1.65675e16, 75, 46.0f, 8.24e29, 3.8f},  // 3.8, not 3.7
        {ElementType::Uranium, 1.8e28, 5.70521e19, 98, 51.0f, 3.15e34, 4.3f},
        {ElementType::Silicon, 1.2e29, 3.08081e20, 103, 53.0f, 2.7e35, 4.4f},  // spawn steps by 2 from here
        {ElementType::Trundles, 4.39e38, 1.10072e29, 182, 75.0f, 1.41e46, 5.5f},
    };
    for (const Case& c : cases) {
        const MaterialModel* m = MaterialData::GetMaterialData(c.element);
        ASSERT_NE(m, nullptr);
        SCOPED_TRACE(ElementTypeName(c.element));
        EXPECT_EQ(m->ElementType, c.element);
        EXPECT_EQ(m->UnlockCost, c.unlockCost);
        EXPECT_EQ(m->CashValuePerLevel, c.cashValuePerLevel);
        EXPECT_EQ(m->MaxCashValueLevel, c.maxCashValueLevel);
        EXPECT_EQ(m->SpawnTime, c.spawnTime);
        EXPECT_EQ(m->Level5Health, c.level5Health);
        EXPECT_EQ(m->GravityPerLevel, c.gravityPerLevel);
    }
    // Each of these is the spawn time minus 1: 53 - 1 for Silicon, 10 - 1 for Graphite and 75 - 1
    // for Trundles.
    EXPECT_EQ(MaterialData::GetMaterialData(ElementType::Silicon)->MaxSpawnTimeReductionLevel, 52.0f);
    EXPECT_EQ(MaterialData::GetMaterialData(ElementType::Graphite)->MaxSpawnTimeReductionLevel, 9.0f);
    EXPECT_EQ(MaterialData::GetMaterialData(ElementType::Trundles)->MaxSpawnTimeReductionLevel, 74.0f);
}

// The formulas in this test are checks on the typed rows. A deliberate change to the balance in
// one row may need a new exception or breakpoint here as well as a new value in the table.
TEST(MaterialData, ColumnConventionsHoldInEveryRow) {
    const auto& rows = MaterialData::ItemData();
    for (std::int32_t v = 0; v < kElementTypeCount; ++v) {
        const MaterialModel& m = rows[static_cast<std::size_t>(v)];
        SCOPED_TRACE(ElementTypeName(m.ElementType));
        EXPECT_EQ(ToIndex(m.ElementType), v);
        // The lookup returns the row inside the table, not a copy, so the addresses must match.
        EXPECT_EQ(&m, MaterialData::GetMaterialData(m.ElementType));
        EXPECT_EQ(m.SpawnTimeReductionPerLevel, 1.0f);
        // With one second taken off per level, the highest level leaves exactly 1 second and never
        // reaches 0. For Graphite that is 10 - 9 * 1.
        EXPECT_EQ(m.MaxSpawnTimeReductionLevel, m.SpawnTime - 1.0f);
        EXPECT_EQ(m.GravityMaxLevel, 10.0f);
        // Spawn time rises by 1 up to Uranium at index 41, where 10 + 41 = 51, and by 2 after it:
        // index 42 gives 53 and index 53 gives 51 + 2 * 12 = 75.
        const float spawnTime = v <= ToIndex(ElementType::Uranium) ? 10.0f + v : 51.0f + 2.0f * (v - 41);
        EXPECT_EQ(m.SpawnTime, spawnTime);
        // The sequence skips 3.7: Hafnium at index 35 has 36 tenths, and Titanium at index 36 has
        // 38. Counting in whole tenths keeps the rule exact until the final division.
        const double gravityTenths = v <= ToIndex(ElementType::Hafnium) ? v + 1 : v + 2;
        EXPECT_FLOAT_EQ(m.GravityPerLevel, static_cast<float>(gravityTenths / 10.0));
        // The first row has no predecessor. From then on each column must rise strictly, so a lost
        // digit or a wrong exponent usually shows up as a drop.
        if (v > 0) {
            const MaterialModel& previous = rows[static_cast<std::size_t>(v - 1)];
            EXPECT_GT(m.UnlockCost, previous.UnlockCost);
            EXPECT_GT(m.CashValuePerLevel, previous.CashValuePerLevel);
            EXPECT_GT(m.MaxCashValueLevel, previous.MaxCashValueLevel);
            EXPECT_GT(m.Level5Health, previous.Level5Health);
        }
    }
}

// ---- Grinder table ----

static_assert(std::is_same_v<decltype(GrinderModel::DamagePerLevel), double>);
// The level limits differ in type: damage levels are a float, while teeth levels are a whole
// number, as they count teeth.
static_assert(std::is_same_v<decltype(GrinderModel::MaxDamageLevel), float>);
static_assert(std::is_same_v<decltype(GrinderModel::MaxTeethLevel), std::int32_t>);
static_assert(std::is_same_v<decltype(GrinderModel::SpinSpeedPerLevel), float>);
static_assert(std::is_same_v<decltype(GrinderModel::GemCompletionReward), float>);

TEST(GrinderData, ChosenRowsHoldTheDesignedValues) {
    struct Case {
        ElementType element;
        double unlockCost, damagePerLevel;
        float maxDamageLevel;
        std::int32_t maxTeethLevel;
        float spinSpeedPerLevel, maxSpinLevel, gemCompletionReward;
    };
    // The rows sit mostly around the breaks in the columns: the end of the spin rise at Barium,
    // the tooth cap reached at Iron, and the three rows that go past that cap.
    const Case cases[] = {
        {ElementType::Graphite, 0.1, 0.019999999552965164, 6, 2, 1.0f, 10, 50},
        {ElementType::Sodium, 5, 0.1, 7, 3, 1.0f, 11, 100},  // a double 0.1, unlike Graphite's float 0.02
        {ElementType::Barium, 100, 5, 11, 7, 1.0f, 15, 300},
        {ElementType::Gallium, 300, 7, 12, 8, 1.14f, 15, 350},
        {ElementType::Platinum, 4e17, 972428321335, 33, 29, 6.26f, 15, 1800},
        {ElementType::Iron, 2.6e18, 5640084263743, 34, 30, 5.0f, 15, 1900},
        {ElementType::Molybdenum, 3.85e23, 4.21851e17, 40, 30, 10.4f, 15, 3000},
        {ElementType::Uranium, 5e29, 7.34201e23, 47, 30, 5.0f, 15, 6000},
        {ElementType::Silicon, 4e30, 6.31413e24, 48, 44, 5.0f, 15, 6500},
        {ElementType::Ruthenium, 3.2e31, 5.55643e25, 49, 30, 5.0f, 15, 7000},
        {ElementType::Osmium, 1.44e36, 4.06866e30, 54, 50, 5.0f, 15, 12000},
        {ElementType::Diamonds, 1.2e40, 4.575e34, 58, 54, 5.0f, 15, 20000},
        {ElementType::Trundles, 1.4e41, 4.941e35, 59, 30, 5.0f, 15, 30000},
    };
    for (const Case& c : cases) {
        const GrinderModel* g = GrinderData::GetMaterialData(c.element);
        ASSERT_NE(g, nullptr);
        SCOPED_TRACE(ElementTypeName(c.element));
        EXPECT_EQ(g->TeethMaterial, c.element);
        EXPECT_EQ(g->UnlockCost, c.unlockCost);
        EXPECT_EQ(g->DamagePerLevel, c.damagePerLevel);
        EXPECT_EQ(g->MaxDamageLevel, c.maxDamageLevel);
        EXPECT_EQ(g->MaxTeethLevel, c.maxTeethLevel);
        EXPECT_EQ(g->SpinSpeedPerLevel, c.spinSpeedPerLevel);
        EXPECT_EQ(g->MaxSpinLevel, c.maxSpinLevel);
        EXPECT_EQ(g->GemCompletionReward, c.gemCompletionReward);
    }
    // Graphite's damage is 0.02 rounded to float and then widened, which is slightly less than the
    // double 0.02. Tidying the literal to 0.02 would change the damage, and this line would catch
    // it.
    EXPECT_NE(GrinderData::GetMaterialData(ElementType::Graphite)->DamagePerLevel, 0.02);
}

TEST(GrinderData, ColumnConventionsHoldInEveryRow) {
    const auto& rows = GrinderData::ItemData();
    for (std::int32_t v = 0; v < kElementTypeCount; ++v) {
        const GrinderModel& g = rows[static_cast<std::size_t>(v)];
        SCOPED_TRACE(ElementTypeName(g.TeethMaterial));
        EXPECT_EQ(ToIndex(g.TeethMaterial), v);
        EXPECT_EQ(&g, GrinderData::GetMaterialData(g.TeethMaterial));
        EXPECT_EQ(g.MaxDamageLevel, static_cast<float>(v + 6));
        // The limit grows from 10 to 15 over the first six rows and then stays. Barium, at index
        // 5, gives 15 by either branch, so the two parts join without a jump.
        EXPECT_EQ(g.MaxSpinLevel, v <= ToIndex(ElementType::Barium) ? static_cast<float>(v + 10) : 15.0f);
        // These three rows follow v + 2 without the cap of 30: Silicon at index 42 has 44, Osmium
        // at 48 has 50 and Diamonds at 52 has 54.
        const bool exception = g.TeethMaterial == ElementType::Silicon ||
                               g.TeethMaterial == ElementType::Osmium ||
                               g.TeethMaterial == ElementType::Diamonds;
        if (!exception) {
            // The cap takes effect from index 28: Platinum at 27 still gets 29, and Iron at 28
            // gets 30.
            EXPECT_EQ(g.MaxTeethLevel, std::min(v + 2, 30));
        }
        // Past Silver the rewards leave the steps of 50. Platinum at index 27 would get 1400 by
        // this rule but holds 1800, so later rows are only required to keep rising.
        if (v <= ToIndex(ElementType::Silver)) {
            EXPECT_EQ(g.GemCompletionReward, 50.0f * static_cast<float>(v + 1));
        }
        if (v > 0) {
            const GrinderModel& previous = rows[static_cast<std::size_t>(v - 1)];
            EXPECT_GT(g.UnlockCost, previous.UnlockCost);
            EXPECT_GT(g.DamagePerLevel, previous.DamagePerLevel);
            EXPECT_GT(g.GemCompletionReward, previous.GemCompletionReward);
        }
    }
}

}  // namespace
}  // namespace game
