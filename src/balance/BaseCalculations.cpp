#include "balance/BaseCalculations.h"

#include "balance/ElementHelper.h"
#include "persistence/SaveFileModel.h"
#include "persistence/SaveGameController.h"

namespace game {

bool BaseCalculations::IsElementAvailable(const SaveFileModel* record, ElementType type) {
    if (record == nullptr) return false;
    const auto grinder = record->GrinderData.find(type);
    const auto material = record->MaterialData.find(type);
    if (grinder == record->GrinderData.end() || material == record->MaterialData.end()) return false;
    return grinder->second.Unlocked || material->second.Unlocked;
}

bool BaseCalculations::IsElementAvailable(ElementType type) {
    return IsElementAvailable(SaveGameController::GetSaveFile(), type);
}

std::vector<ElementType>& BaseCalculations::GetAvailableElements(const SaveFileModel* record,
                                                                 std::vector<ElementType>& elementTypes) {
    elementTypes.clear();
    for (ElementType type : ElementHelper::GetElementsInOrder()) {
        elementTypes.push_back(type);
        if (!IsElementAvailable(record, type)) break;
    }
    return elementTypes;
}

std::vector<ElementType>& BaseCalculations::GetAvailableElements(std::vector<ElementType>& elementTypes) {
    return GetAvailableElements(SaveGameController::GetSaveFile(), elementTypes);
}

}  // namespace game
