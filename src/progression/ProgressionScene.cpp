#include "progression/ProgressionScene.h"

#include "interface/InterfaceLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/OverDriveController.h"

namespace game {

void BuildProgression(pw::Scene& scene, const InterfaceRefs& /*ui*/) {
    pw::GameObject* root = scene.CreateGameObject("Progression");
    root->AddComponent<GeneralUpgradeController>();
    root->AddComponent<OverDriveController>();
}

}  // namespace game
