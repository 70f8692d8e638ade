#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The 54 elements a material block or a grinder can be made of. The values are the unlock order:
// an element unlocks after every element with a smaller value. The values and the names below are
// stored in the save file (the names as JSON map keys), so neither may change. `Calcuim` and
// `Vandaium` are spelled this way on purpose: existing saves use these keys.
enum class ElementType : std::int32_t {
    Graphite = 0,
    Sodium = 1,
    Lithium = 2,
    Indium = 3,
    Thallium = 4,
    Barium = 5,
    Gallium = 6,
    Strontium = 7,
    Tin = 8,
    Mercury = 9,
    Lead = 10,
    Calcuim = 11,
    Sulfur = 12,
    Selenium = 13,
    Cadmium = 14,
    Tellurium = 15,
    Bismuth = 16,
    Magnesium = 17,
    Zinc = 18,
    Silver = 19,
    Lanthanum = 20,
    Cerium = 21,
    Gold = 22,
    Aluminium = 23,
    Copper = 24,
    Thorium = 25,
    Arsenic = 26,
    Platinum = 27,
    Iron = 28,
    Nickel = 29,
    Palladium = 30,
    Cobalt = 31,
    Zirconium = 32,
    Beryllium = 33,
    Molybdenum = 34,
    Hafnium = 35,
    Titanium = 36,
    Manganese = 37,
    Germanium = 38,
    Niobium = 39,
    Rhodium = 40,
    Uranium = 41,
    Silicon = 42,
    Ruthenium = 43,
    Tantalum = 44,
    Iridium = 45,
    Vandaium = 46,
    Rhenium = 47,
    Osmium = 48,
    Tungsten = 49,
    Chromium = 50,
    Boron = 51,
    Diamonds = 52,
    Trundles = 53,
};

// Number of elements; valid values are 0 .. kElementTypeCount - 1.
inline constexpr std::int32_t kElementTypeCount = 54;

// Enumerator names, indexed by value. These are the save file's JSON keys.
inline constexpr std::array<std::string_view, kElementTypeCount> kElementTypeNames = {
    "Graphite",  "Sodium",    "Lithium",    "Indium",    "Thallium",  "Barium",    "Gallium",   "Strontium",
    "Tin",       "Mercury",   "Lead",       "Calcuim",   "Sulfur",    "Selenium",  "Cadmium",   "Tellurium",
    "Bismuth",   "Magnesium", "Zinc",       "Silver",    "Lanthanum", "Cerium",    "Gold",      "Aluminium",
    "Copper",    "Thorium",   "Arsenic",    "Platinum",  "Iron",      "Nickel",    "Palladium", "Cobalt",
    "Zirconium", "Beryllium", "Molybdenum", "Hafnium",   "Titanium",  "Manganese", "Germanium", "Niobium",
    "Rhodium",   "Uranium",   "Silicon",    "Ruthenium", "Tantalum",  "Iridium",   "Vandaium",  "Rhenium",
    "Osmium",    "Tungsten",  "Chromium",   "Boron",     "Diamonds",  "Trundles",
};

constexpr bool IsValidElementType(std::int32_t value) {
    return value >= 0 && value < kElementTypeCount;
}
constexpr bool IsValidElementType(ElementType type) {
    return IsValidElementType(static_cast<std::int32_t>(type));
}

constexpr std::int32_t ToIndex(ElementType type) {
    return static_cast<std::int32_t>(type);
}

// Enumerator name of `type`; an empty view for a value outside the enumeration.
constexpr std::string_view ElementTypeName(ElementType type) {
    return IsValidElementType(type) ? kElementTypeNames[static_cast<std::size_t>(ToIndex(type))]
                                    : std::string_view{};
}

// Element whose enumerator name is exactly `name` (case-sensitive); nullopt for any other text.
constexpr std::optional<ElementType> ElementTypeFromName(std::string_view name) {
    for (std::int32_t i = 0; i < kElementTypeCount; ++i) {
        if (kElementTypeNames[static_cast<std::size_t>(i)] == name) return static_cast<ElementType>(i);
    }
    return std::nullopt;
}

// Element with the given value; nullopt outside 0 .. kElementTypeCount - 1.
constexpr std::optional<ElementType> ElementTypeFromInt(std::int32_t value) {
    if (!IsValidElementType(value)) return std::nullopt;
    return static_cast<ElementType>(value);
}

static_assert(kElementTypeNames[11] == "Calcuim" && kElementTypeNames[46] == "Vandaium");
static_assert(kElementTypeNames[kElementTypeCount - 1] == "Trundles");
static_assert(ElementTypeFromName("Trundles") == ElementType::Trundles);

}  // namespace game
