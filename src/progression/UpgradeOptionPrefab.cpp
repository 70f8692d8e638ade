#include "progression/UpgradeOptionPrefab.h"

#include <algorithm>
#include <cmath>

#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/TextController.h"

namespace game {

UpgradeOptionPrefab::BuyAmount& UpgradeOptionPrefab::Amount() {
    static BuyAmount amount = BuyAmount::One;
    return amount;
}

UpgradeOptionPrefab::Batch UpgradeOptionPrefab::PlanBatch(BuyAmount amount, double levelsLeft, double wallet,
                                                          const std::function<double(int)>& priceOf) {
    Batch b;
    b.price = priceOf(0);
    // Clamped before the cast: an upgrade without a practical maximum has a double's range left.
    const int left =
        static_cast<int>(std::clamp(std::floor(levelsLeft), 1.0, static_cast<double>(kMaxBatchLevels)));
    if (amount == BuyAmount::One || left <= 1) return b;
    const int want = amount == BuyAmount::Ten ? std::min(10, left) : left;
    for (int k = 1; k < want; ++k) {
        const double next = priceOf(k);
        // "Max" stops at what the wallet pays; it always shows at least the next level.
        if (amount == BuyAmount::Max && b.price + next > wallet) break;
        b.price += next;
        b.levels = k + 1;
    }
    return b;
}

UpgradeOptionPrefab::Batch UpgradeOptionPrefab::NextBatch() const {
    const double first = Price();
    const double step = PriceStep();
    return PlanBatch(Amount(), LevelsLeft(), SaveGameController::GetCurrentCash(),
                     [first, step](int k) { return first + static_cast<double>(k) * step; });
}

void UpgradeOptionPrefab::UpdateText() {
    FillLevelAndValues();
    if (!cost) return;
    if (IsDone()) {
        cost->SetText(TextController::max);
        return;
    }
    const Batch b = NextBatch();
    if (b.levels <= 1) {
        cost->SetText(TextController::GetCurrentCash(b.price));
    } else {
        batchText_.assign("\xC3\x97").append(std::to_string(b.levels)).append(" ");
        batchText_.append(TextController::GetCurrentCash(b.price));
        cost->SetText(batchText_);
    }
}

void UpgradeOptionPrefab::Upgrade() {
    const Batch b = NextBatch();
    // A batch is paid whole or not at all (one level at a time, each refusing what it cannot pay).
    if (b.levels > 1 && SaveGameController::GetCurrentCash() < b.price) {
        UpdateText();
        return;
    }
    for (int i = 0; i < b.levels && !IsDone(); ++i) UpgradeOperation();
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
    if (IsDone())
        unaffordableTap_.Cancel();
    else
        unaffordableTap_.Down(upgradeButton);
}

void UpgradeOptionPrefab::OnPointerUp(const pw::PointerEventData& d) {
    // Released before the hold delay ran out: a tap, not a hold waiting for the money.
    const bool tapped = unaffordableTap_.Up(upgradeButton, d) && currentWaitToLongPress > 0.f;
    if (tapped && !IsDone()) ShowShortfall();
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
    const Batch batch = done ? Batch{} : NextBatch();
    const bool affordable =
        !done && CanUpgrade() && (batch.levels <= 1 || SaveGameController::GetCurrentCash() >= batch.price);
    // The switch or the wallet changed what a tap buys: the price follows at once.
    if (!done && (batch.levels != shownBatch_.levels || batch.price != shownBatch_.price)) {
        shownBatch_ = batch;
        UpdateText();
    }
    if (upgradeButton) upgradeButton->setInteractable(affordable);
    if (done && cost) cost->SetText(TextController::max);
    ShowAffordability(done, affordable);

    if (!startLongPress) return;
    if (currentWaitToLongPress > 0.f) currentWaitToLongPress -= pw::Time::deltaTime();
    if (currentWaitToLongPress <= 0.f && !isLongPressActive) LongPress();
}

void UpgradeOptionPrefab::ShowShortfall() {
    auto* feedback = upgradeButton ? upgradeButton->gameObject().GetComponent<ShortfallFeedback>() : nullptr;
    const double missing = NextBatch().price - SaveGameController::GetCurrentCash();
    if (feedback && missing > 0.0) feedback->Show(TextController::GetCurrentCash(missing));
}

void UpgradeOptionPrefab::ShowAffordability(bool done, bool affordable) {
    if (buttonBackground) buttonBackground->color = affordable ? affordableColor : unaffordableColor;
    // A finished upgrade keeps the normal text colour for its "Max", although its button gets the
    // unaffordable background.
    if (cost) cost->SetColor(affordable || done ? affordableCostColor : unaffordableCostColor);
}

}  // namespace game
