#pragma once
// The element selector of the material and grinder panels, over a dropdown control on the same
// object. Each time it is enabled it lists the next element to unlock first, then the available
// elements from the most recent back to the first; option i of the control stands for elements[i].
// The lists are created once with room for every element and reused. Each option shows the
// element's colour and, while the panel's role does not own it yet, a padlock and its unlock
// price; buying an element in that role refreshes the list (which then reaches the next one) and
// keeps the chosen element chosen.
#include <cstddef>
#include <string>
#include <vector>

#include "balance/ElementType.h"
#include "interface/Guidance.h"
#include "platform/engine/Component.h"

namespace pw {
class Dropdown;
}  // namespace pw

namespace game {

class ElementDropdown : public pw::Component {
public:
    static constexpr std::size_t kCapacity = 55;  // more than the 54 elements

    pw::Dropdown* dropdown = nullptr;        // the control; found on the object when not wired
    UnlockRole role = UnlockRole::Material;  // whose locks and prices the options show

    std::vector<ElementType> elements;
    std::vector<std::string> optionDatas;
    std::vector<std::string> reusableOptions;  // held for reuse, never shown

    ElementDropdown();

    void SetupElements();
    // The note of an owned element's row: its level and strength.
    static std::string OwnedNote(UnlockRole role, ElementType element);
    const std::vector<ElementType>& GetCurrentElements() const { return elements; }
    // The element of the control's current option; Graphite while there are no options.
    ElementType GetSelectedElement() const;
    // Selects that element's option without raising the change notification; an element that is not
    // listed changes nothing.
    void SetValue(ElementType element);

    // SetupElements, keeping the chosen element chosen.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
