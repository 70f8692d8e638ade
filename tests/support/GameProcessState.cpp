#include "support/GameProcessState.h"

#include "balance/ExternalMultipliers.h"
#include "core/EventsController.h"
#include "interface/Header.h"
#include "interface/SettingsPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "platform/services/Advertising.h"
#include "platform/services/Clock.h"
#include "platform/services/GameService.h"
#include "platform/services/LocalNotifications.h"
#include "platform/storage/Preferences.h"
#include "playfield/GameController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GrinderController.h"
#include "shell/LoadingScreen.h"
#include "widgets/TextController.h"

namespace game::testing {

void ResetGameProcessState() {
    SaveGameController::ResetForTests();
    EventsController::RemoveAllListeners();
    ExternalMultipliers::ResetAll();

    GameController::Hooks() = {};
    SaveGameController::Hooks() = {};
    LoadingScreen::Hooks() = {};
    GrinderController::Hooks() = {};
    GeneralUpgradeController::MaterialFurnanceUpgrade() = {};
    GeneralUpgradeController::GrinderFurnanceUpgrade() = {};
    GeneralUpgradeController::OfflineHooks() = {};
    TextController::Sources() = {};
    Header::Hooks() = {};
    SettingsPrefab::Hooks() = {};

    pw::GameService::ResetForTests();
    pw::Preferences::ResetForTests();
    pw::Advertising::ResetForTests();
    pw::LocalNotifications::ResetForTests();
    pw::Clock::ResetForTests();
    pw::Time::Reset();
}

}  // namespace game::testing
