/*
 * Holds the balance rows in a compile-time table and hands out references and pointers into it.
 * Lookup by element is plain indexing: the element's integer value is the row number, so no search
 * is needed. That works because a compile-time check compares every row's element with its
 * position and stops the build on a mismatch. GetMaterialData tests the element first and then
 * indexes, while ItemData exposes the whole array. Nothing is copied or built at run time, so
 * callers may keep the pointers for as long as the program runs.
 */
#include "balance/MaterialData.h"

#include <cstddef>

namespace game {
namespace {

// The material balance table. One row per element, in enumeration order (checked below).
// Columns, in field order:
//   element, UnlockCost, CashValuePerLevel, MaxCashValueLevel,
//   SpawnTime (s), SpawnTimeReductionPerLevel (s), MaxSpawnTimeReductionLevel,
//   Level5Health, GravityPerLevel, GravityMaxLevel
// Cash and health are doubles; the columns written with an f suffix are single precision.
// Conventions kept across rows: the spawn reduction is 1 s per level and the highest spawn level is
// SpawnTime - 1, so a maxed element spawns every second; the highest gravity level is 10.
constexpr std::array<MaterialModel, kElementTypeCount> kMaterialTable = {{
    {ElementType::Graphite, 0.1, 0.01, 6, 10.0f, 1.0f, 9.0f, 0.01, 0.1f, 10.0f},
    {ElementType::Sodium, 5, 0.1, 7, 11.0f, 1.0f, 10.0f, 0.1, 0.2f, 10.0f},
    {ElementType::Lithium, 25, 0.5, 8, 12.0f, 1.0f, 11.0f, 1, 0.3f, 10.0f},
    {ElementType::Indium, 50, 1, 9, 13.0f, 1.0f, 12.0f, 5, 0.4f, 10.0f},
    {ElementType::Thallium, 200, 2, 10, 14.0f, 1.0f, 13.0f, 25, 0.5f, 10.0f},
    {ElementType::Barium, 500, 4, 11, 15.0f, 1.0f, 14.0f, 125, 0.6f, 10.0f},
    {ElementType::Gallium, 2000, 8, 12, 16.0f, 1.0f, 15.0f, 625, 0.7f, 10.0f},
    {ElementType::Strontium, 6000, 16, 13, 17.0f, 1.0f, 16.0f, 4000, 0.8f, 10.0f},
    {ElementType::Tin, 20000, 32, 14, 18.0f, 1.0f, 17.0f, 30000, 0.9f, 10.0f},
    {ElementType::Mercury, 70000, 68, 15, 19.0f, 1.0f, 18.0f, 200000, 1.0f, 10.0f},
    {ElementType::Lead, 300000, 150, 16, 20.0f, 1.0f, 19.0f, 2000000, 1.1f, 10.0f},
    {ElementType::Calcuim, 2000000, 345, 17, 21.0f, 1.0f, 20.0f, 20000000, 1.2f, 10.0f},
    {ElementType::Sulfur, 7000000, 828, 18, 22.0f, 1.0f, 21.0f, 200000000, 1.3f, 10.0f},
    {ElementType::Selenium, 30000000, 2070, 19, 23.0f, 1.0f, 22.0f, 2000000000, 1.4f, 10.0f},
    {ElementType::Cadmium, 200000000, 5382, 20, 24.0f, 1.0f, 23.0f, 20000000000, 1.5f, 10.0f},
    {ElementType::Tellurium, 800000000, 14532, 21, 25.0f, 1.0f, 24.0f, 200000000000, 1.6f, 10.0f},
    {ElementType::Bismuth, 4000000000, 40690, 22, 26.0f, 1.0f, 25.0f, 2000000000000, 1.7f, 10.0f},
    {ElementType::Magnesium, 20000000000, 118001, 24, 27.0f, 1.0f, 26.0f, 20000000000000, 1.8f, 10.0f},
    {ElementType::Zinc, 90000000000, 354003, 26, 28.0f, 1.0f, 27.0f, 200000000000000, 1.9f, 10.0f},
    {ElementType::Silver, 500000000000, 1097410, 28, 29.0f, 1.0f, 28.0f, 1.3e15, 2.0f, 10.0f},
    {ElementType::Lanthanum, 3000000000000, 3511712, 30, 30.0f, 1.0f, 29.0f, 9.1e15, 2.1f, 10.0f},
    {ElementType::Cerium, 20000000000000, 11588650, 32, 31.0f, 1.0f, 30.0f, 6.37e16, 2.2f, 10.0f},
    {ElementType::Gold, 100000000000000, 39401410, 34, 32.0f, 1.0f, 31.0f, 4.46e17, 2.3f, 10.0f},
    {ElementType::Aluminium, 500000000000000, 137904935, 36, 33.0f, 1.0f, 32.0f, 3.13e18, 2.4f, 10.0f},
    {ElementType::Copper, 2.5e15, 496457766, 38, 34.0f, 1.0f, 33.0f, 2.2e19, 2.5f, 10.0f},
    {ElementType::Thorium, 1.25e16, 1836893735, 40, 35.0f, 1.0f, 34.0f, 1.54e20, 2.6f, 10.0f},
    {ElementType::Arsenic, 6.25e16, 6980196193, 42, 36.0f, 1.0f, 35.0f, 1.1e21, 2.7f, 10.0f},
    {ElementType::Platinum, 3.44e17, 27222765153, 45, 37.0f, 1.0f, 36.0f, 8.25e21, 2.8f, 10.0f},
    {ElementType::Iron, 1.9e18, 108891060612, 48, 38.0f, 1.0f, 37.0f, 6.2e22, 2.9f, 10.0f},
    {ElementType::Nickel, 1.05e19, 446453348510, 51, 39.0f, 1.0f, 38.0f, 4.65e23, 3.0f, 10.0f},
    {ElementType::Palladium, 5.78e19, 1875104063742, 54, 40.0f, 1.0f, 39.0f, 3.5e24, 3.1f, 10.0f},
    {ElementType::Cobalt, 3.18e20, 8062947474091, 57, 41.0f, 1.0f, 40.0f, 2.63e25, 3.2f, 10.0f},
    {ElementType::Zirconium, 1.749e21, 35476968886001, 60, 42.0f, 1.0f, 41.0f, 1.98e26, 3.3f, 10.0f},
    {ElementType::Beryllium, 9.62e21, 159646359987004, 63, 43.0f, 1.0f, 42.0f, 1.59e27, 3.4f, 10.0f},
    {ElementType::Molybdenum, 5.3e22, 734373255940218, 67, 44.0f, 1.0f, 43.0f, 1.28e28, 3.5f, 10.0f},
    {ElementType::Hafnium, 3.18e23, 3.45155e15, 71, 45.0f, 1.0f, 44.0f, 1.03e29, 3.6f, 10.0f},
    {ElementType::Titanium, 1.91e24, 1.65675e16, 75, 46.0f, 1.0f, 45.0f, 8.24e29, 3.8f, 10.0f},
    {ElementType::Manganese, 1.15e25, 8.11806e16, 79, 47.0f, 1.0f, 46.0f, 6.6e30, 3.9f, 10.0f},
    {ElementType::Germanium, 6.9e25, 4.05903e17, 83, 48.0f, 1.0f, 47.0f, 5.28e31, 4.0f, 10.0f},
    {ElementType::Niobium, 4.14e26, 2.0701e18, 88, 49.0f, 1.0f, 48.0f, 4.3e32, 4.1f, 10.0f},
    {ElementType::Rhodium, 2.7e27, 1.07645e19, 93, 50.0f, 1.0f, 49.0f, 3.7e33, 4.2f, 10.0f},
    {ElementType::Uranium, 1.8e28, 5.70521e19, 98, 51.0f, 1.0f, 50.0f, 3.15e34, 4.3f, 10.0f},
    {ElementType::Silicon, 1.2e29, 3.08081e20, 103, 53.0f, 1.0f, 52.0f, 2.7e35, 4.4f, 10.0f},
    {ElementType::Ruthenium, 7.8e29, 1.69445e21, 109, 55.0f, 1.0f, 54.0f, 2.3e36, 4.5f, 10.0f},
    {ElementType::Tantalum, 5.46e30, 9.4889e21, 115, 57.0f, 1.0f, 56.0f, 1.96e37, 4.6f, 10.0f},
    {ElementType::Iridium, 3.83e31, 5.40867e22, 121, 59.0f, 1.0f, 58.0f, 1.77e38, 4.7f, 10.0f},
    {ElementType::Vandaium, 2.69e32, 3.13703e23, 127, 61.0f, 1.0f, 60.0f, 1.6e39, 4.8f, 10.0f},
    {ElementType::Rhenium, 1.9e33, 1.85085e24, 134, 63.0f, 1.0f, 62.0f, 1.44e40, 4.9f, 10.0f},
    {ElementType::Osmium, 1.33e34, 1.11051e25, 141, 65.0f, 1.0f, 64.0f, 1.37e41, 5.0f, 10.0f},
    {ElementType::Tungsten, 1.07e35, 6.7741e25, 148, 67.0f, 1.0f, 66.0f, 1.4e42, 5.1f, 10.0f},
    {ElementType::Chromium, 8.56e35, 4.19994e26, 156, 69.0f, 1.0f, 68.0f, 1.33e43, 5.2f, 10.0f},
    {ElementType::Boron, 6.85e36, 2.64596e27, 164, 71.0f, 1.0f, 70.0f, 1.27e44, 5.3f, 10.0f},
    {ElementType::Diamonds, 5.48e37, 1.69342e28, 173, 73.0f, 1.0f, 72.0f, 1.34e45, 5.4f, 10.0f},
    {ElementType::Trundles, 4.39e38, 1.10072e29, 182, 75.0f, 1.0f, 74.0f, 1.41e46, 5.5f, 10.0f},
}};

// Walks the table and compares the element stored in each row with the row's own position. It is
// constexpr so that the static_assert below can run it during compilation; it costs nothing when
// the game starts.
constexpr bool RowsInEnumerationOrder() {
    for (std::size_t i = 0; i < kMaterialTable.size(); ++i) {
        // With the Sodium and Lithium rows swapped, position 1 would hold an element of value 2
        // and the check would fail. A row left out is caught as well: the array fills its tail
        // with default records, whose element is Graphite, and that matches position 0 alone. The
        // cast keeps both sides of the comparison signed.
        if (ToIndex(kMaterialTable[i].ElementType) != static_cast<std::int32_t>(i)) return false;
    }
    return true;
}
// GetMaterialData relies on this order. Without the check, a misplaced row would still compile and
// give one element the price, health and spawn time of another. It covers the order alone, so the
// conventions on spawn and gravity levels listed above the table have to be kept by hand when rows
// change.
static_assert(RowsInEnumerationOrder(), "material rows must be listed in enumeration order");

}  // namespace

// Returns a reference to the one table, so iterating over it copies no rows, and a position in it
// can be read as an element value.
const std::array<MaterialModel, kElementTypeCount>& MaterialData::ItemData() {
    return kMaterialTable;
}

const MaterialModel* MaterialData::GetMaterialData(ElementType type) {
    // This test must come before the indexing: a negative value converted to std::size_t would
    // turn into a huge index far outside the array. Callers have to handle the null result, as the
    // material calculations do by falling back to the Graphite row.
    if (!IsValidElementType(type)) return nullptr;
    // The address points into static storage, so it stays valid after the return and is the same
    // for every call with this element.
    return &kMaterialTable[static_cast<std::size_t>(ToIndex(type))];
}

}  // namespace game
