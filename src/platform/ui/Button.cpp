#include "platform/ui/Button.h"

namespace pw {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::RemoveAllListeners() {
    onClick.RemoveAllListeners();
    onPointerDown.RemoveAllListeners();
    onPointerUp.RemoveAllListeners();
    onPointerExit.RemoveAllListeners();
}

void Button::OnPointerDown(const PointerEventData& d) {
    if (pointerHandler) pointerHandler->OnPointerDown(d);
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(d);
    downSent_ = true;
    exitDue_ = true;
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData& d) {
    if (pointerHandler) pointerHandler->OnPointerUp(d);
    // Read before the flag is cleared; exitDue_ stays set because the canvas sends the exit after
    // the up.
    const bool wasDown = downSent_;
    Selectable::OnPointerUp(d);
    downSent_ = false;
    if (wasDown) onPointerUp.Invoke();
}

void Button::OnPointerExit(const PointerEventData& d) {
    if (pointerHandler) pointerHandler->OnPointerExit(d);
    Selectable::OnPointerExit(d);
    if (!exitDue_) return;
    exitDue_ = false;
    onPointerExit.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
    if (clickObserver) clickObserver(*this);
}

void Button::OnPointerEnter(const PointerEventData& d) {
    Selectable::OnPointerEnter(d);
    if (downSent_) exitDue_ = true;  // back over the button: the next leave is reported again
}

void Button::OnDisable() {
    Selectable::OnDisable();
    // With both flags cleared, a late up or exit notifies no listener.
    downSent_ = false;
    exitDue_ = false;
}

}  // namespace pw
