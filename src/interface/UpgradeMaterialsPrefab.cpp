#include "interface/UpgradeMaterialsPrefab.h"

#include "balance/ElementHelper.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "balance/NumberCache.h"
#include "core/EventsController.h"
#include "interface/ElementDropdown.h"
#include "interface/UnlockNotice.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playfield/MaterialController.h"
#include "progression/MaterialCashValueOptionPrefab.h"
#include "progression/MaterialGravityOptionPrefab.h"
#include "progression/MaterialSpawnTimeOptionPrefab.h"
#include "widgets/TextController.h"

namespace game {
namespace {

bool MaterialUnlocked(ElementType e) {
    const MaterialSaveData* data = SaveGameController::GetMaterialSaveData(e);
    return data && data->Unlocked;
}

}  // namespace

void UpgradeMaterialsPrefab::Setup() {
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePrefab(); });
    selectedElement = SaveGameController::GetSelectedMaterialType();
    if (elementDropdown) {
        // Goes first because the listener is added below: a change raised by SetValue then does
        // not reach SelectActiveResource.
        elementDropdown->SetValue(selectedElement);
        if (elementDropdown->dropdown)
            elementDropdown->dropdown->onValueChanged.AddListener([this](int) { SelectActiveResource(); });
    }
    UpdateText();
}

void UpgradeMaterialsPrefab::UpdateText() {
    if (materialCashValueOptionPrefab) materialCashValueOptionPrefab->UpdateText();
    if (materialSpawnTimeOptionPrefab) materialSpawnTimeOptionPrefab->UpdateText();
    if (materialGravityOptionPrefab) materialGravityOptionPrefab->UpdateText();
    // The health is that of MaterialCalculations::ElementType(), not of selectedElement; the two
    // can differ while a locked element is on offer.
    if (materialHealth)
        materialHealth->SetText(
            NumberCache::GetTwoDecimalNumberFormatStringBuilder(MaterialCalculations::GetMaterialHealth(
                MaterialCalculations::ElementType(), MaterialSize::Size5)));
}

void UpgradeMaterialsPrefab::SelectActiveResource() {
    if (elementDropdown) selectedElement = elementDropdown->GetSelectedElement();
    if (!MaterialUnlocked(selectedElement)) {
        SetupBuyPanel();
        return;
    }
    HideBuyPanel();
    MaterialController::SetElement(selectedElement);
    UpdateText();
}

void UpgradeMaterialsPrefab::SetupBuyPanel() {
    if (buyPanelButton) buyPanelButton->onClick.RemoveAllListeners();
    if (buyPanel) buyPanel->SetActive(true);
    if (buyPanelButton) buyPanelButton->onClick.AddListener([this] { BuyElement(); });
    const MaterialModel* model = MaterialData::GetMaterialData(selectedElement);
    if (buyElementCost)
        buyElementCost->SetText(TextController::GetCurrentCash(model ? model->UnlockCost : 0.0));
    if (buyElementName) buyElementName->SetText(ElementHelper::String(selectedElement));
    if (buyElementPreview) buyElementPreview->SetText(UnlockNotice::MaterialPreview(selectedElement));
    if (materialHealth) materialHealth->SetText("");
}

void UpgradeMaterialsPrefab::BuyElement() {
    if (!MaterialController::BuyElement(selectedElement)) return;
    HideBuyPanel();
    MaterialController::SetElement(selectedElement);
    UpdateText();
}

void UpgradeMaterialsPrefab::ClosePrefab() {
    // The object is reused, not destroyed, so fields such as selectedElement keep their values
    // until Setup runs again.
    scene().pool().Return(&gameObject());
}

bool UpgradeMaterialsPrefab::IsBuyPanelShown() const {
    return buyPanel && buyPanel->activeSelf();
}

void UpgradeMaterialsPrefab::HideBuyPanel() {
    if (buyPanelButton) buyPanelButton->onClick.RemoveAllListeners();
    if (buyPanel) buyPanel->SetActive(false);
}

void UpgradeMaterialsPrefab::OnEnable() {
    EventsController::SubscribeMaterialElementChanged(this, &UpgradeMaterialsPrefab::UpdateText);
}

void UpgradeMaterialsPrefab::Update() {
    // The shown check comes first, so CanBuyElement is asked only while the buy panel is up.
    if (selectElementButton)
        selectElementButton->setInteractable(IsBuyPanelShown() &&
                                             MaterialController::CanBuyElement(selectedElement));
    if (elementSwatch) elementSwatch->color = ElementHelper::GetElementColor(selectedElement);
}

void UpgradeMaterialsPrefab::OnDisable() {
    EventsController::UnsubscribeMaterialElementChanged(this, &UpgradeMaterialsPrefab::UpdateText);
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    // The selector's listener is the panel's too: without this a reopened panel would react twice.
    if (elementDropdown && elementDropdown->dropdown)
        elementDropdown->dropdown->onValueChanged.RemoveAllListeners();
    // Without this a panel closed during an offer would reopen with the buy panel still covering
    // it, as Setup does not hide it.
    HideBuyPanel();
}

}  // namespace game
