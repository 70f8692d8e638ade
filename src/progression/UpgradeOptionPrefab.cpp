/*
 * Runs the buy button shared by the upgrade panels, leaving price, limits and the purchase itself
 * to the derived class. Pointer events only set or clear startLongPress; Update counts the hold
 * down and starts LongPress, whose coroutine buys once and then blocks the next repeat until its
 * wait ends. Taps reach Upgrade through the click listener instead.
 */
#include "progression/UpgradeOptionPrefab.h"

#include "interface/TextController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

void UpgradeOptionPrefab::UpdateText() {
    FillLevelAndValues();
    if (!cost) return;
    if (IsDone())
        cost->SetText(TextController::max);
    else
        cost->SetText(TextController::GetCurrentCash(Price()));
}

void UpgradeOptionPrefab::Upgrade() {
    UpgradeOperation();
    UpdateText();
}

void UpgradeOptionPrefab::LongPress() {
    if (!isLongPressActive) StartCoroutine(LongPressCoroutine());
}

pw::Routine UpgradeOptionPrefab::LongPressCoroutine() {
    isLongPressActive = true;
    Upgrade();
    // The flag stays set during this wait, which is what spaces the repeats; Update starts the
    // next one once it clears.
    co_await waitForSeconds;
    isLongPressActive = false;
}

void UpgradeOptionPrefab::OnPointerDown(const pw::PointerEventData&) {
    startLongPress = true;
}

void UpgradeOptionPrefab::OnPointerUp(const pw::PointerEventData&) {
    startLongPress = false;
    currentWaitToLongPress = waitToLongPress;
}

void UpgradeOptionPrefab::OnPointerExit(const pw::PointerEventData&) {
    // Sliding off the button ends the hold like a release, so coming back needs a new press.
    startLongPress = false;
    currentWaitToLongPress = waitToLongPress;
}

void UpgradeOptionPrefab::OnEnable() {
    // A panel disabled in the middle of a hold lost its routine with it; a reused panel starts idle.
    startLongPress = false;
    isLongPressActive = false;
    currentWaitToLongPress = waitToLongPress;
    if (upgradeButton) {
        upgradeButton->onClick.AddListener([this] { Upgrade(); });
        upgradeButton->pointerHandler = this;
    }
    UpdateText();
}

void UpgradeOptionPrefab::OnDisable() {
    if (upgradeButton) {
        upgradeButton->RemoveAllListeners();
        // Cleared only if it is still this panel, so a handler set by someone else is kept.
        if (upgradeButton->pointerHandler == this) upgradeButton->pointerHandler = nullptr;
    }
    startLongPress = false;
    isLongPressActive = false;
}

void UpgradeOptionPrefab::Update() {
    const bool done = IsDone();
    const bool affordable = !done && CanUpgrade();
    if (upgradeButton) upgradeButton->setInteractable(affordable);
    if (done && cost) cost->SetText(TextController::max);
    ShowAffordability(done, affordable);

    if (!startLongPress) return;
    // With a wait of 0.4 and frames of 0.15 s the counter goes 0.25, 0.10, -0.05, so the third
    // frame buys. It then stays below zero until release, so later repeats skip the delay.
    if (currentWaitToLongPress > 0.f) currentWaitToLongPress -= pw::Time::deltaTime();
    if (currentWaitToLongPress <= 0.f && !isLongPressActive) LongPress();
}

void UpgradeOptionPrefab::ShowAffordability(bool done, bool affordable) {
    if (buttonBackground) buttonBackground->color = affordable ? affordableColor : unaffordableColor;
    // A finished upgrade keeps the normal text colour for its "Max", although its button gets the
    // unaffordable background.
    if (cost) cost->SetColor(affordable || done ? affordableCostColor : unaffordableCostColor);
}

}  // namespace game
