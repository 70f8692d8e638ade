#include "interface/ElementDropdown.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "balance/BaseCalculations.h"
#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "widgets/TextController.h"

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
    if (role == UnlockRole::Material)
        EventsController::SubscribeMaterialElementPurchased(this, &ElementDropdown::Refresh);
    else
        EventsController::SubscribeGrinderElementPurchased(this, &ElementDropdown::Refresh);
}

void ElementDropdown::OnDisable() {
    // Both events are dropped whatever the role, so a role changed while enabled leaves no
    // subscription behind.
    EventsController::UnsubscribeMaterialElementPurchased(this, &ElementDropdown::Refresh);
    EventsController::UnsubscribeGrinderElementPurchased(this, &ElementDropdown::Refresh);
}

void ElementDropdown::Refresh() {
    // Remembered separately because the selected element reads as Graphite when nothing is chosen,
    // and restoring that would invent a choice.
    const bool chosen = dropdown && dropdown->value() >= 0;
    // Must be read before the rebuild, since the index only fits the old list. If B sits at 0 in a
    // list B, A and C is added in front, B moves to 1, so the element is kept rather than the
    // index.
    const ElementType selected = GetSelectedElement();
    SetupElements();
    if (chosen) SetValue(selected);
}

void ElementDropdown::SetupElements() {
    optionDatas.clear();
    BaseCalculations::GetAvailableElements(elements);
    std::reverse(elements.begin(), elements.end());
    for (ElementType e : elements) optionDatas.emplace_back(ElementHelper::String(e));
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(optionDatas);
    std::vector<pw::Dropdown::OptionMark> marks(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        pw::Dropdown::OptionMark& m = marks[i];
        m.hasSwatch = true;
        m.swatch = ElementHelper::GetElementColor(elements[i]);
        m.locked = !guidance::Owned(role, elements[i]);
        // Two letters of the name in the swatch: Barium and Strontium, Indium and Gallium look alike.
        m.swatchLabel = std::string(ElementHelper::String(elements[i]).substr(0, 2));
        if (m.locked)
            m.note = TextController::GetCurrentCash(guidance::UnlockPrice(role, elements[i]));
        else
            m.note = OwnedNote(role, elements[i]);
    }
    dropdown->SetOptionMarks(std::move(marks));
}

// An owned element's level and strength: a material's main level and block health, teeth's damage
// level and damage per second of contact (its own level, with today's multipliers).
std::string ElementDropdown::OwnedNote(UnlockRole role, ElementType element) {
    if (role == UnlockRole::Material) {
        const MaterialSaveData* data = SaveGameController::GetMaterialSaveData(element);
        const double level = data ? data->CashValueLevel : 0.0;
        return "Lv " + NumberCache::GetTwoDecimalNumberFormat(level) + " \xC2\xB7 " +
               NumberCache::GetTwoDecimalNumberFormat(
                   MaterialCalculations::GetMaterialHealth(element, MaterialSize::Size5)) +
               " HP";
    }
    const GrinderSaveData* data = SaveGameController::GetGrinderSaveData(element);
    const float level = data ? data->CurrentTeethDamageLevel : 0.f;
    std::string note = "Lv " + NumberCache::GetTwoDecimalNumberFormat(level);
    if (const std::optional<double> damage = GrinderCalculations::ToothDamageOf(element, level))
        note += " \xC2\xB7 " + NumberCache::GetTwoDecimalNumberFormat(*damage) + " dmg";
    return note;
}

ElementType ElementDropdown::GetSelectedElement() const {
    const int index = dropdown ? dropdown->value() : -1;
    // The dropdown's options are built from `elements`, one for one.
    assert((index < 0 || static_cast<std::size_t>(index) < elements.size()) && "a value past the elements");
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return ElementType::Graphite;
    return elements[static_cast<std::size_t>(index)];
}

void ElementDropdown::SetValue(ElementType element) {
    const auto it = std::find(elements.begin(), elements.end(), element);
    // An element that is not listed leaves the current selection as it is.
    if (it == elements.end() || !dropdown) return;
    // Set without notifying, so restoring a selection after a refresh does not look like a new
    // choice to listeners.
    dropdown->SetValueWithoutNotify(static_cast<int>(it - elements.begin()));
}

}  // namespace game
