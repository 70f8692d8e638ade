/*
 * Derives what the player may choose from the loaded save, asking about one element at a time in
 * unlock order.
 */
#include "balance/BaseCalculations.h"

#include "balance/ElementHelper.h"
#include "persistence/SaveGameController.h"

namespace game {

bool BaseCalculations::IsElementAvailable(ElementType type) {
    const GrinderSaveData* grinder = SaveGameController::GetGrinderSaveData(type);
    const MaterialSaveData* material = SaveGameController::GetMaterialSaveData(type);
    if (grinder == nullptr || material == nullptr) return false;
    return grinder->Unlocked || material->Unlocked;
}

std::vector<ElementType>& BaseCalculations::GetAvailableElements(std::vector<ElementType>& elementTypes) {
    elementTypes.clear();
    for (ElementType type : ElementHelper::GetElementsInOrder()) {
        // Added before the ownership test, so the first unowned element is still listed: owning
        // only Graphite gives Graphite and Sodium.
        elementTypes.push_back(type);
        if (!IsElementAvailable(type)) break;
    }
    return elementTypes;
}

}  // namespace game
