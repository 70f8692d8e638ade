#include "balance/GeneralUpgradeFacade.h"

#include "persistence/SaveGameController.h"

namespace game {

const GeneralUpgradeModel* LiveGeneralUpgradeLevels() {
    return SaveGameController::GetGeneralUpgradeModel();
}

}  // namespace game
