#include "progression/Furnance.h"

#include <algorithm>

#include "balance/BaseCalculations.h"
#include "core/EventsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/FurnanceController.h"
#include "progression/FurnanceItem.h"
#include "widgets/TextController.h"

namespace game {
namespace {

constexpr const char* kMaterialHint =
    "Feed collected blocks: every feeding adds lasting cash value to all materials.";
constexpr const char* kGrinderHint = "Feed collected blocks: every feeding adds lasting damage to all teeth.";

}  // namespace

void Furnance::Awake() {
    elements.reserve(kElementCapacity);
    // Two rows per element, one for each furnace: 2 x 55 = 110.
    spawnedItems.reserve(2 * kElementCapacity);
}

void Furnance::SetupMaterialText() {
    if (totalMaterialBonus)
        totalMaterialBonus->SetText(TextController::GetFurnanceBonus(MaterialFurnanceController::Effect));
}

void Furnance::SetupGrinderText() {
    if (totalFurnanceBonus)
        totalFurnanceBonus->SetText(TextController::GetFurnanceBonus(GrinderFurnanceController::Effect));
}

void Furnance::ShowFurnance(bool material) {
    if (materialList) materialList->SetActive(material);
    if (grinderList) grinderList->SetActive(!material);
    if (materialTabBackground) materialTabBackground->color = material ? openTabColor : tabColor;
    if (grinderTabBackground) grinderTabBackground->color = material ? tabColor : openTabColor;
    if (hint) hint->SetText(material ? kMaterialHint : kGrinderHint);
}

void Furnance::Close() {
    scene().pool().Return(&gameObject());
}

void Furnance::OnEnable() {
    EventsController::SubscribeFurnanceMaterialUpgraded(this, &Furnance::SetupMaterialText);
    EventsController::SubscribeFurnanceGrinderUpgraded(this, &Furnance::SetupGrinderText);
    BaseCalculations::GetAvailableElements(elements);
    std::reverse(elements.begin(), elements.end());
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
    if (materialTab) materialTab->onClick.AddListener([this] { ShowFurnance(true); });
    if (grinderTab) grinderTab->onClick.AddListener([this] { ShowFurnance(false); });
    // The events report only later feedings, so the totals have to be written here for the
    // opening.
    SetupMaterialText();
    SetupGrinderText();
    ShowFurnance(true);
    // Without a row template the screen still opens with its totals and tabs, just without rows.
    if (!furnanceItemPrefab) return;
    pw::ObjectPool& pool = scene().pool();
    for (const bool material : {true, false}) {
        pw::Transform* area = material ? materialSpawnArea : furnanceSpawnArea;
        for (const ElementType e : elements) {
            pw::GameObject* go = pool.TakeUnder(*furnanceItemPrefab, area);
            auto* item = go ? go->GetComponent<FurnanceItem>() : nullptr;
            if (!item) continue;
            item->Setup(e, material);
            spawnedItems.push_back(item);
        }
    }
}

void Furnance::OnDisable() {
    EventsController::UnsubscribeFurnanceMaterialUpgraded(this, &Furnance::SetupMaterialText);
    EventsController::UnsubscribeFurnanceGrinderUpgraded(this, &Furnance::SetupGrinderText);
    // OnEnable adds the listeners anew at each opening; left in place, they would run twice per
    // click after the second one.
    for (pw::Button* b : {closeButton, materialTab, grinderTab})
        if (b) b->onClick.RemoveAllListeners();
    pw::ObjectPool& pool = scene().pool();
    // The rows go back to the pool, so the pointers are dropped right after and the next opening
    // starts with an empty list.
    for (FurnanceItem* item : spawnedItems) pool.Return(&item->gameObject());
    spawnedItems.clear();
}

}  // namespace game
