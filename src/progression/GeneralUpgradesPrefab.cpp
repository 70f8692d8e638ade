#include "progression/GeneralUpgradesPrefab.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GeneralUpgradeOptionPrefab.h"
#include "widgets/TextController.h"

namespace game {

void GeneralUpgradesPrefab::Close() {
    scene().pool().Return(&gameObject());
}

void GeneralUpgradesPrefab::OnEnable() {
    for (GeneralUpgradeOptionPrefab* row : rows) {
        const GeneralUpgradeType t = row->generalUpgradeType;
        if (t == GeneralUpgradeType::IncreaseMaterialFurnanceValue)
            row->gameObject().SetActive(GeneralUpgradeController::MaterialFurnanceUpgrade().ForSale());
        else if (t == GeneralUpgradeType::IncreaseGrinderFurnanceValue)
            row->gameObject().SetActive(GeneralUpgradeController::GrinderFurnanceUpgrade().ForSale());
    }
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
}

void GeneralUpgradesPrefab::OnDisable() {
    // A pooled window is enabled again later, so a listener left behind would run Close once more
    // per opening.
    if (closeButton) closeButton->onClick.RemoveAllListeners();
}

void GeneralUpgradesPrefab::Update() {
    if (overDriveCooldownTime) overDriveCooldownTime->SetText(TextController::GetOverDriveCooldown());
}

}  // namespace game
