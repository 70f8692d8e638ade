#include "interface/Footer.h"

#include "interface/UpgradeGrindersPrefab.h"
#include "interface/UpgradeMaterialsPrefab.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/PanelParent.h"
#include "widgets/TextController.h"

namespace game {

pw::GameObject* Footer::OpenPanel() const {
    // The pointer outlives the panel's closing, so a panel that was deactivated or put back in the
    // pool counts as closed.
    if (!openPanel_ || !openPanel_->activeSelf() || pw::ObjectPool::Current().IsInPool(openPanel_))
        return nullptr;
    return openPanel_;
}

bool Footer::CloseOpenPanel(const pw::PoolTemplate* tmpl) {
    pw::GameObject* open = OpenPanel();
    // Cleared even when nothing is open, which also drops a pointer to a panel closed elsewhere.
    openPanel_ = nullptr;
    if (!open) return false;
    pw::ObjectPool::Current().Return(open);
    return open->poolTemplate() == tmpl;
}

pw::GameObject* Footer::Open(const pw::PoolTemplate* tmpl) {
    // A null template returns before the close, so it leaves the open panel alone. Pressing the
    // open panel's own button closes it and yields nullptr, which makes the callers skip Setup.
    if (!tmpl || CloseOpenPanel(tmpl)) return nullptr;
    openPanel_ = SpawnPanel(tmpl, panelParent);
    return openPanel_;
}

void Footer::OpenUpgradeMaterialsPrefab() {
    if (pw::GameObject* panel = Open(upgradeMaterialsPrefab))
        if (auto* p = panel->GetComponent<UpgradeMaterialsPrefab>()) p->Setup();
}

void Footer::OpenUpgradeGrindersPrefab() {
    if (pw::GameObject* panel = Open(upgradeGrindersPrefab))
        if (auto* p = panel->GetComponent<UpgradeGrindersPrefab>()) p->Setup();
}

void Footer::OpenGeneralUpgrades() {
    Open(generalUpgradesPrefab);
}

void Footer::OpenFurnancePrefab() {
    Open(furnancePrefab);
}

void Footer::OnEnable() {
    struct Binding {
        pw::Button* button;
        const pw::PoolTemplate* tmpl;
        void (Footer::*open)();
    };
    const Binding bindings[] = {
        {upgradeMaterial, upgradeMaterialsPrefab, &Footer::OpenUpgradeMaterialsPrefab},
        {upgradeGrinder, upgradeGrindersPrefab, &Footer::OpenUpgradeGrindersPrefab},
        {generalUpgrades, generalUpgradesPrefab, &Footer::OpenGeneralUpgrades},
        {furnanceUpgrades, furnancePrefab, &Footer::OpenFurnancePrefab},
    };
    for (const Binding& b : bindings) {
        if (!b.button) continue;
        // The method pointer is copied into the lambda because the bindings array is gone by the
        // time of a click.
        b.button->onClick.AddListener([this, open = b.open] { (this->*open)(); });
        b.button->gameObject().SetActive(b.tmpl != nullptr);
    }
}

void Footer::Tint(pw::Button* button, const pw::PoolTemplate* tmpl, const pw::GameObject* open) {
    if (!button) return;
    // Compares templates, not instances; a null template never matches and gives the plain colour.
    if (auto* image = button->gameObject().GetComponent<pw::Image>())
        image->color = open && tmpl && open->poolTemplate() == tmpl ? openButtonColor : buttonColor;
}

void Footer::Update() {
    if (averageEarnings) averageEarnings->SetText(TextController::GetAverageEarnings());
    if (averageDamage) averageDamage->SetText(TextController::GetAverageDamage());
    const pw::GameObject* open = OpenPanel();
    Tint(upgradeMaterial, upgradeMaterialsPrefab, open);
    Tint(upgradeGrinder, upgradeGrindersPrefab, open);
    Tint(generalUpgrades, generalUpgradesPrefab, open);
    Tint(furnanceUpgrades, furnancePrefab, open);
}

// Needed because OnEnable adds the listeners again: with two on one button, a single click would
// open the panel and close it at once.
void Footer::OnDisable() {
    for (pw::Button* b : {upgradeMaterial, upgradeGrinder, generalUpgrades, furnanceUpgrades})
        if (b) b->onClick.RemoveAllListeners();
}

}  // namespace game
