#pragma once
// The element selector of the material and grinder panels, over a dropdown control on the same
// object. Each time it is enabled it lists the next element to unlock first, then the available
// elements from the most recent back to the first; option i of the control stands for elements[i].
// The lists are created once with room for every element and reused.
#include <cstddef>
#include <string>
#include <vector>

#include "balance/ElementType.h"
#include "platform/engine/Component.h"

namespace pw {
class Dropdown;
}  // namespace pw

namespace game {

class ElementDropdown : public pw::Component {
public:
    static constexpr std::size_t kCapacity = 55;  // more than the 54 elements

    pw::Dropdown* dropdown = nullptr;  // the control; found on the object when not wired

    std::vector<ElementType> elements;
    std::vector<std::string> optionDatas;
    std::vector<std::string> reusableOptions;  // held for reuse, never shown

    ElementDropdown();

    void SetupElements();
    const std::vector<ElementType>& GetCurrentElements() const { return elements; }
    // The element of the control's current option; Graphite while there are no options.
    ElementType GetSelectedElement() const;
    // Selects that element's option without raising the change notification; an element that is not
    // listed changes nothing.
    void SetValue(ElementType element);

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
