/*
 * Works out each frame which element, if any, the row should offer, and moves the panel to match.
 * Refresh stores the answer in next_, SetShown applies the change of layout, and Unlock and the
 * pointer handlers act on that stored answer. OnEnable ties them to the button and OnDisable
 * unties them. Awake has to run with `panel` wired and still at its resting height.
 */
#include "interface/NextUnlockRow.h"

#include "balance/ElementHelper.h"
#include "interface/TextController.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playfield/MaterialController.h"
#include "progression/GrinderController.h"

namespace game {

void PadlockIcon::Paint(pw::UiPainter& painter, const pw::PaintContext& ctx) {
    if (ctx.rect.w > 0.f && ctx.rect.h > 0.f) pw::PaintPadlock(painter, ctx.rect, ctx.Apply(color));
}

void NextUnlockRow::Awake() {
    if (panel) restHeight_ = panel->sizeDelta.y;
}

void NextUnlockRow::SetShown(bool shown) {
    // The rows move by a relative step, so a repeated call must do nothing or they would drift:
    // with a shift of 92 a row at 126 goes to 218 and back. The panel is sized from restHeight_
    // instead.
    if (shown == shown_) return;
    shown_ = shown;
    const float by = shown ? shift : -shift;
    for (pw::RectTransform* rt : belowRows)
        if (rt) rt->anchoredPosition.y += by;
    if (panel) panel->sizeDelta.y = restHeight_ + (shown ? shift : 0.f);
    if (row) row->SetActive(shown);
}

void NextUnlockRow::Refresh() {
    const bool covered = buyPanel && buyPanel->activeSelf();
    next_ = covered || !guidance::AllUpgradesMaxed(role) ? std::nullopt : guidance::NextToUnlock(role);
    SetShown(next_.has_value());
    if (!next_) return;
    if (swatch) swatch->color = ElementHelper::GetElementColor(next_->element);
    if (elementName) elementName->SetText(ElementHelper::String(next_->element));
    if (price) {
        price->SetText(TextController::GetCurrentCash(next_->price));
        price->SetColor(next_->affordable ? affordableCostColor : unaffordableCostColor);
    }
    if (buttonBackground) buttonBackground->color = next_->affordable ? affordableColor : unaffordableColor;
    if (unlockButton) unlockButton->setInteractable(next_->affordable);
}

void NextUnlockRow::Unlock() {
    // The save is read again first, so the purchase rests on the present cash and not on the last
    // frame's.
    Refresh();
    if (!next_ || !next_->affordable) return;
    const ElementType element = next_->element;
    const bool bought = role == UnlockRole::Material ? MaterialController::BuyElement(element)
                                                     : GrinderController::BuyElement(element);
    if (bought && onUnlocked) onUnlocked(element);
    Refresh();
}

void NextUnlockRow::OnPointerDown(const pw::PointerEventData&) {
    tap_.Down(unlockButton);
}

void NextUnlockRow::OnPointerUp(const pw::PointerEventData& d) {
    if (!tap_.Up(unlockButton, d) || !next_) return;
    auto* feedback = unlockButton->gameObject().GetComponent<ShortfallFeedback>();
    const double missing = next_->price - SaveGameController::GetCurrentCash();
    // With a price of 500 and 350 in cash this shows 150; if enough cash arrived during the press,
    // nothing is shown.
    if (feedback && missing > 0.0) feedback->Show(TextController::GetCurrentCash(missing));
}

// Listeners live while the panel is shown, as the option rows' do.
void NextUnlockRow::OnEnable() {
    if (unlockButton) {
        // Clearing first keeps a second enable from adding a second listener, which would run
        // Unlock twice for one tap.
        unlockButton->onClick.RemoveAllListeners();
        unlockButton->onClick.AddListener([this] { Unlock(); });
        unlockButton->pointerHandler = this;
    }
}

void NextUnlockRow::Update() {
    Refresh();
}

void NextUnlockRow::OnDisable() {
    if (unlockButton) {
        unlockButton->onClick.RemoveAllListeners();
        if (unlockButton->pointerHandler == this) unlockButton->pointerHandler = nullptr;
    }
}

}  // namespace game
