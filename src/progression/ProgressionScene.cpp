#include "progression/ProgressionScene.h"

#include "interface/InterfaceLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "progression/FurnanceController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/OfflineEarnings.h"
#include "progression/OverDriveController.h"
#include "progression/ProgressionLayouts.h"
#include "shell/GameController.h"

namespace game {

void BuildProgression(pw::Scene& scene, const InterfaceRefs& ui) {
    OfflineEarnings::Install(ui.safeArea);
    MaterialFurnanceController::Install();
    GrinderFurnanceController::Install();
    GameControllerHooks& hooks = GameController::Hooks();
    hooks.materialFurnanceSetup = [] { MaterialFurnanceController::Setup(); };
    hooks.grinderFurnanceSetup = [] { GrinderFurnanceController::Setup(); };
    hooks.showOfflinePrefab = [] { GeneralUpgradeController::ShowOfflinePrefab(); };

    pw::GameObject* root = scene.CreateGameObject("Progression");
    auto* general = root->AddComponent<GeneralUpgradeController>();
    general->welcomeBackPrefab = &WelcomeBackTemplate();
    root->AddComponent<OverDriveController>();

    // The first opening of the furnace screen should not build it.
    scene.pool().Prewarm(FurnanceTemplate(), 1);
}

}  // namespace game
