#pragma once

#include <string_view>
#include <vector>

#include "balance/ElementType.h"
#include "platform/engine/Math.h"

namespace game {

// Identity and presentation of the elements: display name, colour and furnace value, and the fixed
// order in which elements are offered to the player. The rows live in ElementHelper.cpp.
class ElementHelper {
public:
    ElementHelper() = delete;

    // Display name shown to the player; "" for a value outside the enumeration.
    static std::string_view String(ElementType element);

    // The element colour parsed from its "#RRGGBB" text, alpha 1; (0, 0, 0, 0) for a value outside the
    // enumeration or a colour text that does not parse.
    static pw::Color GetElementColor(ElementType element);

    // The element's colour text as stored ("#RRGGBB"); "" outside the enumeration.
    static std::string_view GetElementColorText(ElementType element);

    // Worth of one unit of the element when fed to a furnace; 0 outside the enumeration.
    static double GetFuranceValue(ElementType element);

    // All elements in unlock order (ascending value). The list is shared: callers only read it.
    static const std::vector<ElementType>& GetElementsInOrder();

    // Parses "#RRGGBB" (hex digits of either case) into r, g, b = pair / 255 and a = 1; (0, 0, 0, 0) for
    // any other text.
    static pw::Color ParseHtmlColor(std::string_view text);
};

}  // namespace game
