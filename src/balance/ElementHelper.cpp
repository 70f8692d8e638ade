#include "balance/ElementHelper.h"

#include <array>
#include <cstddef>

namespace game {
namespace {

struct ElementRow {
    ElementType element;
    std::string_view displayName;
    std::string_view color;  // "#RRGGBB"
    double furnanceValue;    // 0.15 + 0.1 per step of the unlock order, written out per row
};

// The element catalogue, one row per element in unlock order. Designers edit names, colours and
// furnace values here; the rows must stay in enumeration order (checked below).
constexpr std::array<ElementRow, kElementTypeCount> kElementRows = {{
    {ElementType::Graphite, "Graphite", "#909090", 0.15},
    {ElementType::Sodium, "Sodium", "#AB5CF2", 0.25},
    {ElementType::Lithium, "Lithium", "#80B1FF", 0.35},
    {ElementType::Indium, "Indium", "#A67573", 0.45},
    {ElementType::Thallium, "Thallium", "#A65440", 0.55},
    {ElementType::Barium, "Barium", "#00C900", 0.65},
    {ElementType::Gallium, "Gallium", "#C28F8F", 0.75},
    {ElementType::Strontium, "Strontium", "#00FF00", 0.85},
    {ElementType::Tin, "Tin", "#668080", 0.95},
    {ElementType::Mercury, "Mercury", "#B8B8D0", 1.05},
    {ElementType::Lead, "Lead", "#575961", 1.15},
    {ElementType::Calcuim, "Calcium", "#3DFF00", 1.25},
    {ElementType::Sulfur, "Sulfur", "#FFFF30", 1.35},
    {ElementType::Selenium, "Selenium", "#FFA100", 1.45},
    {ElementType::Cadmium, "Cadmium", "#FFD98F", 1.55},
    {ElementType::Tellurium, "Tellurium", "#D47A00", 1.65},
    {ElementType::Bismuth, "Bismuth", "#9E4FB5", 1.75},
    {ElementType::Magnesium, "Magnesium", "#8AFF00", 1.85},
    {ElementType::Zinc, "Zinc", "#7D80B0", 1.95},
    {ElementType::Silver, "Silver", "#C0C0C0", 2.05},
    {ElementType::Lanthanum, "Lanthanum", "#70D4FF", 2.15},
    {ElementType::Cerium, "Cerium", "#FFFFC7", 2.25},
    {ElementType::Gold, "Gold", "#FFD123", 2.35},
    {ElementType::Aluminium, "Aluminium", "#BFA6A6", 2.45},
    {ElementType::Copper, "Copper", "#C88033", 2.55},
    {ElementType::Thorium, "Thorium", "#00BAFF", 2.65},
    {ElementType::Arsenic, "Arsenic", "#BD80E3", 2.75},
    {ElementType::Platinum, "Platinum", "#D0D0E0", 2.85},
    {ElementType::Iron, "Iron", "#E06633", 2.95},
    {ElementType::Nickel, "Nickel", "#50D050", 3.05},
    {ElementType::Palladium, "Palladium", "#006985", 3.15},
    {ElementType::Cobalt, "Cobalt", "#F090A0", 3.25},
    {ElementType::Zirconium, "Zirconium", "#94E0E0", 3.35},
    {ElementType::Beryllium, "Beryllium", "#C2FF00", 3.45},
    {ElementType::Molybdenum, "Molybdenum", "#54B5B5", 3.55},
    {ElementType::Hafnium, "Hafnium", "#4DC2FF", 3.65},
    {ElementType::Titanium, "Titanium", "#BFC2C7", 3.75},
    {ElementType::Manganese, "Manganese", "#9C7AC7", 3.85},
    {ElementType::Germanium, "Germanium", "#668F8F", 3.95},
    {ElementType::Niobium, "Niobium", "#73C2C9", 4.05},
    {ElementType::Rhodium, "Rhodium", "#0A7D8C", 4.15},
    {ElementType::Uranium, "Uranium", "#008FFF", 4.25},
    {ElementType::Silicon, "Silicon", "#F0CBA0", 4.35},
    {ElementType::Ruthenium, "Ruthenium", "#248F8F", 4.45},
    {ElementType::Tantalum, "Tantalum", "#4DA6FF", 4.55},
    {ElementType::Iridium, "Iridium", "#175487", 4.65},
    {ElementType::Vandaium, "Vandaium", "#A6A6AB", 4.75},
    {ElementType::Rhenium, "Rhenium", "#267DAB", 4.85},
    {ElementType::Osmium, "Osmium", "#266696", 4.95},
    {ElementType::Tungsten, "Tungsten", "#2294D6", 5.05},
    {ElementType::Chromium, "Chromium", "#8A99C7", 5.15},
    {ElementType::Boron, "Boron", "#FFB5B5", 5.25},
    {ElementType::Diamonds, "Diamonds", "#B9F2FF", 5.35},
    {ElementType::Trundles, "Trundles", "#EFD17D", 5.45},
}};

// Compares each row's element with its position while compiling. Swapping two rows stops the
// build, and so does leaving one out, because the unfilled last slot is zeroed and reads as
// Graphite.
constexpr bool RowsInEnumerationOrder() {
    for (std::size_t i = 0; i < kElementRows.size(); ++i) {
        if (ToIndex(kElementRows[i].element) != static_cast<std::int32_t>(i)) return false;
    }
    return true;
}
static_assert(RowsInEnumerationOrder(), "element rows must be listed in enumeration order");

const ElementRow* FindRow(ElementType element) {
    // The range check has to come before the cast to std::size_t, where a negative value would
    // become a huge index.
    if (!IsValidElementType(element)) return nullptr;
    return &kElementRows[static_cast<std::size_t>(ToIndex(element))];
}

// Returns 0 to 15 for a hex digit of either case and -1 for any other character, so callers test
// for a negative result before combining digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view ElementHelper::String(ElementType element) {
    const ElementRow* row = FindRow(element);
    // The view refers to a string literal in the table, so it stays valid for the whole run.
    return row ? row->displayName : std::string_view{};
}

pw::Color ElementHelper::GetElementColor(ElementType element) {
    const ElementRow* row = FindRow(element);
    return row ? ParseHtmlColor(row->color) : pw::Color::Clear();
}

std::string_view ElementHelper::GetElementColorText(ElementType element) {
    const ElementRow* row = FindRow(element);
    return row ? row->color : std::string_view{};
}

double ElementHelper::GetFuranceValue(ElementType element) {
    const ElementRow* row = FindRow(element);
    return row ? row->furnanceValue : 0.0;
}

const std::vector<ElementType>& ElementHelper::GetElementsInOrder() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Initialisation of a local static is thread-safe, and it also works when the first call comes
    // from another file's static initialiser.
    static const std::vector<ElementType> elementsInOrder = [] {
        std::vector<ElementType> list;
        list.reserve(kElementRows.size());
        // Table order equals ascending enumeration value, as asserted above, so no sort is needed.
        for (const ElementRow& row : kElementRows) list.push_back(row.element);
        return list;
    }();
    return elementsInOrder;
}

pw::Color ElementHelper::ParseHtmlColor(std::string_view text) {
    // The length test comes first because reading text[0] of an empty view is undefined. It also
    // guarantees that indices 1 to 6 exist for the loop below.
    if (text.size() != 7 || text[0] != '#') return pw::Color::Clear();
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        // Pair i sits at positions 1 + 2i and 2 + 2i: red at 1 and 2, green at 3 and 4, blue at 5
        // and 6.
        const int high = HexValue(text[static_cast<std::size_t>(1 + 2 * i)]);
        const int low = HexValue(text[static_cast<std::size_t>(2 + 2 * i)]);
        // One bad digit rejects the whole colour, so channels already parsed are never returned as
        // a partial result.
        if (high < 0 || low < 0) return pw::Color::Clear();
        // The first digit weighs 16: in "#FFD123" the green pair D1 is 13 * 16 + 1 = 209, or about
        // 0.82. Dividing by 255 rather than 256 makes FF exactly 1.
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return pw::Color(channels[0], channels[1], channels[2], 1.0f);
}

}  // namespace game
