#include "balance/IncreaseGemChanceCalculations.h"

#include <array>
#include <cstddef>

namespace game {
namespace {

// The element is stored only for the order check; the lookup returns just the gems.
struct GemValueRow {
    ElementType element;
    float gems;
};

// Gems one gem piece of each element is worth, one row per element in enumeration order.
// clang-format off
constexpr std::array<GemValueRow, kElementTypeCount> kGemValues = {{
    {ElementType::Graphite, 0.1f},
    {ElementType::Sodium, 0.2f},
    {ElementType::Lithium, 0.3f},
    {ElementType::Indium, 0.4f},
    {ElementType::Thallium, 0.5f},
    {ElementType::Barium, 0.6f},
    {ElementType::Gallium, 0.7f},
    {ElementType::Strontium, 0.8f},
    {ElementType::Tin, 0.9f},
    {ElementType::Mercury, 1.0f},
    {ElementType::Lead, 1.1f},
    {ElementType::Calcuim, 1.2f},
    {ElementType::Sulfur, 1.3f},
    {ElementType::Selenium, 1.4f},
    {ElementType::Cadmium, 1.5f},
    {ElementType::Tellurium, 1.6f},
    {ElementType::Bismuth, 1.7f},
    {ElementType::Magnesium, 1.8f},
    {ElementType::Zinc, 1.9f},
    {ElementType::Silver, 2.0f},
    {ElementType::Lanthanum, 2.1f},
    {ElementType::Cerium, 2.2f},
    {ElementType::Gold, 2.3f},
    {ElementType::Aluminium, 2.4f},
    {ElementType::Copper, 2.5f},
    {ElementType::Thorium, 2.6f},
    {ElementType::Arsenic, 2.7f},
    {ElementType::Platinum, 2.8f},
    {ElementType::Iron, 2.9f},
    {ElementType::Nickel, 3.0f},
    {ElementType::Palladium, 3.1f},
    {ElementType::Cobalt, 3.2f},
    {ElementType::Zirconium, 3.3f},
    {ElementType::Beryllium, 3.4f},
    {ElementType::Molybdenum, 3.5f},
    {ElementType::Hafnium, 3.6f},
    {ElementType::Titanium, 3.7f},
    {ElementType::Manganese, 3.8f},
    {ElementType::Germanium, 3.9f},
    {ElementType::Niobium, 4.0f},
    {ElementType::Rhodium, 4.1f},
    {ElementType::Uranium, 4.2f},
    {ElementType::Silicon, 4.3f},
    {ElementType::Ruthenium, 4.4f},
    {ElementType::Tantalum, 4.5f},
    {ElementType::Iridium, 4.6f},
    {ElementType::Vandaium, 4.7f},
    {ElementType::Rhenium, 4.8f},
    {ElementType::Osmium, 4.9f},
    {ElementType::Tungsten, 5.0f},
    {ElementType::Chromium, 5.1f},
    {ElementType::Boron, 5.2f},
    {ElementType::Diamonds, 5.3f},
    {ElementType::Trundles, 5.4f},
}};
// clang-format on

constexpr bool RowsInEnumerationOrder() {
    for (std::size_t i = 0; i < kGemValues.size(); ++i) {
        // A missing row fails here too, because the array's last entry would then be zero-filled
        // and its element value 0 would not match its index.
        if (ToIndex(kGemValues[i].element) != static_cast<std::int32_t>(i)) return false;
    }
    return true;
}
static_assert(RowsInEnumerationOrder(), "gem value rows must be listed in enumeration order");

// Worth of a gem piece of an element outside the table.
constexpr float kDefaultGemValue = 0.1f;

}  // namespace

float IncreaseGemChanceCalculations::GetGemValue(ElementType type) {
    // Has to precede the lookup, because the array index below is not bounds-checked. The default
    // equals the worth of a Graphite piece.
    if (!IsValidElementType(type)) return kDefaultGemValue;
    return kGemValues[static_cast<std::size_t>(ToIndex(type))].gems;
}

}  // namespace game
