#include "progression/FurnanceItem.h"

#include <algorithm>
#include <string>

#include "balance/ElementHelper.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "playfield/MaterialController.h"
#include "progression/FurnanceController.h"
#include "widgets/TextController.h"

namespace game {
namespace {

// An element without a save record counts as locked.
bool MaterialUnlocked(ElementType e) {
    const MaterialSaveData* m = SaveGameController::GetMaterialSaveData(e);
    return m != nullptr && m->Unlocked;
}

}  // namespace

bool FurnanceItem::CanFeed() const {
    return materialItem ? MaterialFurnanceController::CanRedeemMaterial(element)
                        : GrinderFurnanceController::CanRedeemMaterial(element);
}

double FurnanceItem::FeedingBonus() const {
    return materialItem ? MaterialFurnanceController::GetElementValue(element)
                        : GrinderFurnanceController::GetElementValue(element);
}

void FurnanceItem::Setup(ElementType newElement, bool isMaterial) {
    element = newElement;
    materialItem = isMaterial;
    if (materialColor) materialColor->color = ElementHelper::GetElementColor(element);
    if (materialName) materialName->SetText(ElementHelper::String(element));
    if (SelectElement) {
        SelectElement->SetIsOnWithoutNotify(SaveGameController::GetSelectedMaterialType() == element);
        // Only an unlocked material can be ground: the switch of a locked one stays off.
        SelectElement->setInteractable(MaterialUnlocked(element));
        SelectElement->onValueChanged.RemoveAllListeners();
        SelectElement->onValueChanged.AddListener([this](bool on) { ChangeSelectedMaterial(on); });
    }
    if (feedButton) {
        // Named after its furnace and element, so that scripts and tests can find each one.
        feedButton->gameObject().setName(
            std::string(materialItem ? "FeedMaterialFurnance" : "FeedGrinderFurnance") +
            std::string(ElementTypeName(element)));
        feedButton->onClick.RemoveAllListeners();
        if (materialItem)
            feedButton->onClick.AddListener([this] { UpgradeMaterial(); });
        else
            feedButton->onClick.AddListener([this] { UpgradeFurnance(); });
    }
    SetupText();
    UpdateAmountHave();
    isSetup = true;
}

void FurnanceItem::SetupText() {
    const double required = materialItem ? MaterialFurnanceController::GetMaterialRequired(element)
                                         : GrinderFurnanceController::GetMaterialRequired(element);
    if (amountRequired) amountRequired->SetText(TextController::GetFurnanceRequired(required));
    if (upgradeAmount) upgradeAmount->SetText(TextController::GetFurnanceBonus(FeedingBonus()));
    UpdateProgress();
}

void FurnanceItem::UpdateAmountHave() {
    // Remembers the count shown, so that Update can tell when the label is out of date.
    currentAmount = SaveGameController::GetElementCollected(element);
    if (amountHave) amountHave->SetText(TextController::GetMaterialsHave(currentAmount));
    UpdateProgress();
}

void FurnanceItem::UpdateProgress() {
    if (!progress) return;
    const double required = materialItem ? MaterialFurnanceController::GetMaterialRequired(element)
                                         : GrinderFurnanceController::GetMaterialRequired(element);
    const double have = SaveGameController::GetElementCollected(element);
    // With 60 collected of 150 the bar stands at 0.4; a surplus such as 250 of 100 is capped at 1.
    // A requirement of zero or less shows a full bar and avoids the division.
    const double fraction = required > 0.0 ? std::clamp(have / required, 0.0, 1.0) : 1.0;
    progress->SetValueWithoutNotify(static_cast<float>(fraction));
}

void FurnanceItem::UpgradeMaterial() {
    // A refused feeding changes nothing, so the texts stay. After a success the requirement has
    // grown and the count has dropped, so both need to be read again.
    if (!MaterialFurnanceController::RedeemMaterial(element)) return;
    SetupText();
    UpdateAmountHave();
}

void FurnanceItem::UpgradeFurnance() {
    if (!GrinderFurnanceController::RedeemGrinder(element)) return;
    SetupText();
    UpdateAmountHave();
}

void FurnanceItem::ChangeSelectedMaterial(bool state) {
    // The unlock state is checked again here, at the moment of the change, not just when the row
    // was set up.
    if (state && MaterialUnlocked(element)) {
        MaterialController::SetElement(element);
    } else if (SelectElement) {
        // Switching the selected material off is not a choice: the field always grinds one.
        SelectElement->SetIsOnWithoutNotify(SaveGameController::GetSelectedMaterialType() == element);
    }
}

void FurnanceItem::CheckIsSelectedMaterial() {
    if (SelectElement)
        SelectElement->SetIsOnWithoutNotify(SaveGameController::GetSelectedMaterialType() == element);
}

void FurnanceItem::OnEnable() {
    EventsController::SubscribeMaterialElementChanged(this, &FurnanceItem::CheckIsSelectedMaterial);
    subscribed_ = true;
}

void FurnanceItem::Update() {
    if (!isSetup) return;
    const double have = SaveGameController::GetElementCollected(element);
    // The count also moves without this row, through new pieces or the other furnace, so it is
    // polled; the label is rewritten only on a difference.
    if (have != currentAmount) UpdateAmountHave();
    const bool canFeed = CanFeed();
    if (feedButton) feedButton->setInteractable(canFeed);
    if (feedButtonBackground) feedButtonBackground->color = canFeed ? affordableColor : unaffordableColor;
}

void FurnanceItem::OnDisable() {
    isSetup = false;
    currentAmount = -1.0;
    if (feedButton) feedButton->onClick.RemoveAllListeners();
    if (SelectElement) {
        SelectElement->onValueChanged.RemoveAllListeners();
        SelectElement->SetIsOnWithoutNotify(false);
    }
    if (subscribed_)
        EventsController::UnsubscribeMaterialElementChanged(this, &FurnanceItem::CheckIsSelectedMaterial);
    subscribed_ = false;
}

}  // namespace game
