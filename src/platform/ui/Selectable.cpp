/*
 * Turns pointer events into pressed and inside flags, from which ModifyLook picks the look.
 * Whether the element is interactable is worked out on each query by walking up the parents, so a
 * change in an enclosing group needs no notification here.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace pw {

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

void Selectable::ModifyLook(Look& look) const {
    if (!IsInteractable()) {
        look.tint = look.tint * disabledTint;
    } else if (pressed_ && inside_) {
        // Needs both flags: sliding off while held drops the pressed look, and sliding back
        // restores it.
        look.tint = look.tint * pressedTint;
        look.pressScale *= pressedScale;
    }
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    inside_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}
void Selectable::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
}
void Selectable::OnPointerExit(const PointerEventData&) {
    inside_ = false;
}

// Otherwise the element could come back looking pressed when enabled again.
void Selectable::OnDisable() {
    pressed_ = false;
    inside_ = false;
}

}  // namespace pw
