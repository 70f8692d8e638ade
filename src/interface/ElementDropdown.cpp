#include "interface/ElementDropdown.h"

#include <algorithm>

#include "balance/BaseCalculations.h"
#include "balance/ElementHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"

namespace game {

ElementDropdown::ElementDropdown() {
    elements.reserve(kCapacity);
    optionDatas.reserve(kCapacity);
    reusableOptions.reserve(kCapacity);
}

void ElementDropdown::Awake() {
    if (!dropdown) dropdown = gameObject().GetComponent<pw::Dropdown>();
}

void ElementDropdown::OnEnable() {
    SetupElements();
}

void ElementDropdown::SetupElements() {
    optionDatas.clear();
    BaseCalculations::GetAvailableElements(elements);
    std::reverse(elements.begin(), elements.end());
    for (ElementType e : elements) optionDatas.emplace_back(ElementHelper::String(e));
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(optionDatas);
}

ElementType ElementDropdown::GetSelectedElement() const {
    const int index = dropdown ? dropdown->value() : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return ElementType::Graphite;
    return elements[static_cast<std::size_t>(index)];
}

void ElementDropdown::SetValue(ElementType element) {
    const auto it = std::find(elements.begin(), elements.end(), element);
    if (it == elements.end() || !dropdown) return;
    dropdown->SetValueWithoutNotify(static_cast<int>(it - elements.begin()));
}

}  // namespace game
