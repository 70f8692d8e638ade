/*
 * Holds the grinder balance in a compile-time constant array and gives out references and pointers
 * into it. A row's position is its key: the lookup indexes the array with the element's
 * enumeration value instead of searching, so the row order must follow the enumeration, and a
 * compile-time check compares every row with its position. Both accessors expose the same storage,
 * which lives as long as the program, so callers neither copy nor free a record. Adding an element
 * therefore means adding its row at the matching position, not just at any free place.
 */
#include "balance/GrinderData.h"

#include <cstddef>

namespace game {
namespace {

// The grinder balance table. One row per element, in enumeration order (checked below).
// Columns, in field order:
//   element, UnlockCost, DamagePerLevel, MaxDamageLevel, MaxTeethLevel,
//   SpinSpeedPerLevel (deg/s), MaxSpinLevel, GemCompletionReward (gems)
// UnlockCost and DamagePerLevel are doubles; the columns written with an f suffix are single precision.
// Graphite's damage per level has always been the float 0.02 widened to double
// (0.019999999552965164), and the balance of the first minutes is tuned to it.
// Conventions kept across rows: MaxDamageLevel is value + 6; MaxSpinLevel is value + 10 up to Barium
// and 15 from Gallium on.
constexpr std::array<GrinderModel, kElementTypeCount> kGrinderTable = {{
    {ElementType::Graphite, 0.1, static_cast<double>(0.02f), 6.0f, 2, 1.0f, 10.0f, 50.0f},
    {ElementType::Sodium, 5, 0.1, 7.0f, 3, 1.0f, 11.0f, 100.0f},
    {ElementType::Lithium, 25, 1, 8.0f, 4, 1.0f, 12.0f, 150.0f},
    {ElementType::Indium, 50, 3, 9.0f, 5, 1.0f, 13.0f, 200.0f},
    {ElementType::Thallium, 75, 4, 10.0f, 6, 1.0f, 14.0f, 250.0f},
    {ElementType::Barium, 100, 5, 11.0f, 7, 1.0f, 15.0f, 300.0f},
    {ElementType::Gallium, 300, 7, 12.0f, 8, 1.14f, 15.0f, 350.0f},
    {ElementType::Strontium, 1100, 12, 13.0f, 9, 1.27f, 15.0f, 400.0f},
    {ElementType::Tin, 3900, 22, 14.0f, 10, 1.4f, 15.0f, 450.0f},
    {ElementType::Mercury, 16000, 44, 15.0f, 11, 1.53f, 15.0f, 500.0f},
    {ElementType::Lead, 64000, 97, 16.0f, 12, 1.67f, 15.0f, 550.0f},
    {ElementType::Calcuim, 260000, 233, 17.0f, 13, 1.8f, 15.0f, 600.0f},
    {ElementType::Sulfur, 1100000, 606, 18.0f, 14, 1.93f, 15.0f, 650.0f},
    {ElementType::Selenium, 5500000, 1697, 19.0f, 15, 2.13f, 15.0f, 700.0f},
    {ElementType::Cadmium, 30000000, 5091, 20.0f, 16, 2.33f, 15.0f, 750.0f},
    {ElementType::Tellurium, 150000000, 16292, 21.0f, 17, 2.53f, 15.0f, 800.0f},
    {ElementType::Bismuth, 750000000, 55393, 22.0f, 18, 2.73f, 15.0f, 850.0f},
    {ElementType::Magnesium, 5000000000, 199415, 23.0f, 19, 2.93f, 15.0f, 900.0f},
    {ElementType::Zinc, 30000000000, 757777, 24.0f, 20, 3.2f, 15.0f, 950.0f},
    {ElementType::Silver, 170000000000, 3031108, 25.0f, 21, 3.46f, 15.0f, 1000.0f},
    {ElementType::Lanthanum, 1000000000000, 12730654, 26.0f, 22, 3.73f, 15.0f, 1100.0f},
    {ElementType::Cerium, 5500000000000, 56014878, 27.0f, 23, 4.0f, 15.0f, 1200.0f},
    {ElementType::Gold, 33000000000000, 257668439, 28.0f, 24, 4.33f, 15.0f, 1300.0f},
    {ElementType::Aluminium, 200000000000000, 1236808508, 29.0f, 25, 4.66f, 15.0f, 1400.0f},
    {ElementType::Copper, 1.2e15, 6184042540, 30.0f, 26, 4.8f, 15.0f, 1500.0f},
    {ElementType::Thorium, 7.2e15, 32157021208, 31.0f, 27, 5.0f, 15.0f, 1600.0f},
    {ElementType::Arsenic, 4.68e16, 173647914524, 32.0f, 28, 5.0f, 15.0f, 1700.0f},
    {ElementType::Platinum, 4e17, 972428321335, 33.0f, 29, 6.26f, 15.0f, 1800.0f},
    {ElementType::Iron, 2.6e18, 5640084263743, 34.0f, 30, 5.0f, 15.0f, 1900.0f},
    {ElementType::Nickel, 1.69e19, 33840505582458, 35.0f, 30, 5.0f, 15.0f, 2000.0f},
    {ElementType::Palladium, 2e20, 209811134611240, 36.0f, 30, 5.0f, 15.0f, 2200.0f},
    {ElementType::Cobalt, 1.3e21, 1.34279e15, 37.0f, 30, 5.0f, 15.0f, 2400.0f},
    {ElementType::Zirconium, 8.45e21, 8.86242e15, 38.0f, 30, 5.0f, 15.0f, 2600.0f},
    {ElementType::Beryllium, 5.5e22, 6.02645e16, 39.0f, 30, 5.0f, 15.0f, 2800.0f},
    {ElementType::Molybdenum, 3.85e23, 4.21851e17, 40.0f, 30, 10.4f, 15.0f, 3000.0f},
    {ElementType::Hafnium, 2.7e24, 3.03733e18, 41.0f, 30, 5.0f, 15.0f, 3300.0f},
    {ElementType::Titanium, 1.9e25, 2.24762e19, 42.0f, 30, 5.0f, 15.0f, 3600.0f},
    {ElementType::Manganese, 1.33e26, 1.70819e20, 43.0f, 30, 5.0f, 15.0f, 3900.0f},
    {ElementType::Germanium, 9.31e26, 1.33239e21, 44.0f, 30, 5.0f, 15.0f, 4500.0f},
    {ElementType::Niobium, 6.6e27, 1.06591e22, 45.0f, 30, 5.0f, 15.0f, 5000.0f},
    {ElementType::Rhodium, 5.28e28, 8.74049e22, 46.0f, 30, 5.0f, 15.0f, 5500.0f},
    {ElementType::Uranium, 5e29, 7.34201e23, 47.0f, 30, 5.0f, 15.0f, 6000.0f},
    {ElementType::Silicon, 4e30, 6.31413e24, 48.0f, 44, 5.0f, 15.0f, 6500.0f},
    {ElementType::Ruthenium, 3.2e31, 5.55643e25, 49.0f, 30, 5.0f, 15.0f, 7000.0f},
    {ElementType::Tantalum, 2.56e32, 5.00079e26, 50.0f, 30, 5.0f, 15.0f, 8000.0f},
    {ElementType::Iridium, 2.1e33, 4.60073e27, 51.0f, 30, 5.0f, 15.0f, 9000.0f},
    {ElementType::Vandaium, 1.68e34, 4.32468e28, 52.0f, 30, 5.0f, 15.0f, 10000.0f},
    {ElementType::Rhenium, 1.6e35, 4.1517e29, 53.0f, 30, 5.0f, 15.0f, 11000.0f},
    {ElementType::Osmium, 1.44e36, 4.06866e30, 54.0f, 50, 5.0f, 15.0f, 12000.0f},
    {ElementType::Tungsten, 1.3e37, 4.06866e31, 55.0f, 30, 5.0f, 15.0f, 14000.0f},
    {ElementType::Chromium, 1.17e38, 4.15003e32, 56.0f, 30, 5.0f, 15.0f, 16000.0f},
    {ElementType::Boron, 1.2e39, 4.31604e33, 57.0f, 30, 5.0f, 15.0f, 18000.0f},
    {ElementType::Diamonds, 1.2e40, 4.575e34, 58.0f, 54, 5.0f, 15.0f, 20000.0f},
    {ElementType::Trundles, 1.4e41, 4.941e35, 59.0f, 30, 5.0f, 15.0f, 30000.0f},
}};

// Compares the element written in each row with the row's index and stops at the first mismatch.
// If the Sodium and Lithium rows were swapped, index 1 would hold Lithium, whose value is 2, and
// the result would be false.
constexpr bool RowsInEnumerationOrder() {
    for (std::size_t i = 0; i < kGrinderTable.size(); ++i) {
        // This also catches a forgotten row: the array would be filled up at its end with a
        // default GrinderModel, whose element is Graphite with value 0, and that cannot match the
        // last index.
        if (ToIndex(kGrinderTable[i].TeethMaterial) != static_cast<std::int32_t>(i)) return false;
    }
    return true;
}
// Evaluated while compiling, so a misplaced row stops the build and costs nothing at run time.
// GetMaterialData depends on it, because it does not compare the element in the row with the one
// requested.
static_assert(RowsInEnumerationOrder(), "grinder rows must be listed in enumeration order");

}  // namespace

// Returns the table itself, so bind the result to a reference; a plain auto variable would copy
// every row.
const std::array<GrinderModel, kElementTypeCount>& GrinderData::ItemData() {
    return kGrinderTable;
}

const GrinderModel* GrinderData::GetMaterialData(ElementType type) {
    // Must come before the indexing, since operator[] of std::array does no bounds check.
    // GrinderCalculations relies on the null result to switch to the Graphite row.
    if (!IsValidElementType(type)) return nullptr;
    // Sodium has value 1 and so gets the address of the second row, with UnlockCost 5. The
    // conversion to an unsigned index is sound only after the check above, as a negative value
    // would become a huge one.
    return &kGrinderTable[static_cast<std::size_t>(ToIndex(type))];
}

}  // namespace game
