#include "interface/UpgradeGrindersPrefab.h"

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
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
#include "progression/GrinderController.h"
#include "progression/GrinderDamageOptionPrefab.h"
#include "progression/GrinderSpinSpeedOptionPrefab.h"
#include "progression/GrinderTeethOptionPrefab.h"
#include "widgets/TextController.h"

namespace game {
namespace {

bool GrinderUnlocked(ElementType e) {
    // An element without a save record counts as locked.
    const GrinderSaveData* data = SaveGameController::GetGrinderSaveData(e);
    return data && data->Unlocked;
}

void Show(pw::GameObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

}  // namespace

void UpgradeGrindersPrefab::Setup() {
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePrefab(); });
    selectedElement = SaveGameController::GetSelctedTeethType();
    if (elementDropdown) {
        // Set before the listener is attached, so preselecting the saved element cannot run
        // SelectActiveResource through it.
        elementDropdown->SetValue(selectedElement);
        if (elementDropdown->dropdown)
            elementDropdown->dropdown->onValueChanged.AddListener([this](int) { SelectActiveResource(); });
    }
    Show(rewardPanel, true);
    SetupGemCompletionReward();
    UpdateText();
}

void UpgradeGrindersPrefab::UpdateText() {
    if (grinderTeethOptionPrefab) grinderTeethOptionPrefab->UpdateText();
    if (grinderDamageOptionPrefab) grinderDamageOptionPrefab->UpdateText();
    if (grinderSpinSpeedOptionPrefab) grinderSpinSpeedOptionPrefab->UpdateText();
    // Each refresh also checks the reward, so opening the panel can pay one that is already due.
    CheckCompletion();
}

void UpgradeGrindersPrefab::CheckCompletion() {
    // Only a payment made just now calls for a redraw; otherwise the reward display is left alone.
    if (GrinderController::GiveCompletionReward()) SetupGemCompletionReward();
}

void UpgradeGrindersPrefab::SetupGemCompletionReward() {
    if (GrinderCalculations::GrinderCompletionRewardGiven()) {
        Show(gemRewardCompletePanel, true);
        return;
    }
    Show(gemRewardCompletePanel, false);
    if (gemReward)
        gemReward->SetText(TextController::GetCurrentGem(GrinderCalculations::GrinderCompletionReward()));
}

void UpgradeGrindersPrefab::SelectActiveResource() {
    if (elementDropdown) selectedElement = elementDropdown->GetSelectedElement();
    // While a locked element is chosen only selectedElement moves; this panel does not pass it to
    // GrinderController until SetElement runs.
    if (!GrinderUnlocked(selectedElement)) {
        SetupBuyPanel();
        return;
    }
    SetElement(selectedElement);
}

void UpgradeGrindersPrefab::SetupBuyPanel() {
    if (buyPanelButton) buyPanelButton->onClick.RemoveAllListeners();
    Show(buyPanel, true);
    Show(rewardPanel, false);
    if (buyPanelButton) buyPanelButton->onClick.AddListener([this] { BuyElement(); });
    const GrinderModel* model = GrinderData::GetMaterialData(selectedElement);
    if (buyElementCost)
        buyElementCost->SetText(TextController::GetCurrentCash(model ? model->UnlockCost : 0.0));
    if (buyElementName) buyElementName->SetText(ElementHelper::String(selectedElement));
    if (buyElementPreview) buyElementPreview->SetText(UnlockNotice::TeethPreview(selectedElement));
}

void UpgradeGrindersPrefab::BuyElement() {
    // A refused purchase leaves the buy panel open with its listener in place.
    if (!GrinderController::BuyElement(selectedElement)) return;
    SetElement(selectedElement);
}

void UpgradeGrindersPrefab::SetElement(ElementType element) {
    HideBuyPanel();
    Show(rewardPanel, true);
    // Comes before the refresh below so that the reward and option texts are redrawn after the
    // switch.
    GrinderController::SetElement(element);
    SetupGemCompletionReward();
    UpdateText();
}

void UpgradeGrindersPrefab::ClosePrefab() {
    scene().pool().Return(&gameObject());
}

bool UpgradeGrindersPrefab::IsBuyPanelShown() const {
    return buyPanel && buyPanel->activeSelf();
}

void UpgradeGrindersPrefab::HideBuyPanel() {
    if (buyPanelButton) buyPanelButton->onClick.RemoveAllListeners();
    Show(buyPanel, false);
}

void UpgradeGrindersPrefab::OnEnable() {
    EventsController::SubscribeGrinderUpgraded(this, &UpgradeGrindersPrefab::CheckCompletion);
    EventsController::SubscribeGrinderElementChanged(this, &UpgradeGrindersPrefab::UpdateText);
}

void UpgradeGrindersPrefab::Update() {
    // Polled each frame, so the button follows CanBuyElement without an event; it stays disabled
    // while no buy panel is up.
    if (selectElementButton)
        selectElementButton->setInteractable(IsBuyPanelShown() &&
                                             GrinderController::CanBuyElement(selectedElement));
    if (elementSwatch) elementSwatch->color = ElementHelper::GetElementColor(selectedElement);
}

void UpgradeGrindersPrefab::OnDisable() {
    // Mirrors OnEnable pair by pair, so a pooled, hidden panel no longer reacts to upgrades or
    // element changes.
    EventsController::UnsubscribeGrinderUpgraded(this, &UpgradeGrindersPrefab::CheckCompletion);
    EventsController::UnsubscribeGrinderElementChanged(this, &UpgradeGrindersPrefab::UpdateText);
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    if (elementDropdown && elementDropdown->dropdown)
        elementDropdown->dropdown->onValueChanged.RemoveAllListeners();
    HideBuyPanel();
}

}  // namespace game
