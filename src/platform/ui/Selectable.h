#pragma once
// Base of the elements a player presses: interactable state, and the pressed and disabled
// looks handed to the element's subtree (a pressed element shrinks a little and darkens; a
// non-interactable one is dimmed). A selectable is hit over its whole rect.
#include "platform/ui/UiPainter.h"

namespace pw {

class Selectable : public UiBehaviour {
public:
    // Tint multiplied into the subtree while pressed and while not interactable.
    Color pressedTint{0.82f, 0.82f, 0.82f, 1.f};
    Color disabledTint{0.7f, 0.7f, 0.7f, 0.55f};
    float pressedScale = 0.95f;

    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    // Interactable, enabled, active, and no enclosing CanvasGroup switched input off.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    // Pressed, and the pointer is over the element now (a release would click it).
    bool isPressedInside() const { return pressed_ && inside_; }

    void ModifyLook(Look& look) const override;
    bool RaycastHit(Vec2 point, const Rect& rect) const override { return rect.Contains(point); }
    bool TakesPress() const override { return true; }
    void OnPointerDown(const PointerEventData& d) override;
    void OnPointerUp(const PointerEventData& d) override;
    void OnPointerEnter(const PointerEventData& d) override;
    void OnPointerExit(const PointerEventData& d) override;
    void OnDisable() override;

protected:
    bool interactable_ = true;
    bool pressed_ = false;  // a pointer went down here and has not lifted
    bool inside_ = false;   // ... and is over the element now
};

}  // namespace pw
