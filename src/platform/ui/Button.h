#pragma once
// A push button. Listeners are added and removed in code; panels attach theirs when shown
// and clear them when hidden.
//
//   onPointerDown   the pointer went down on the button (only while interactable);
//   onPointerUp     that pointer lifted, wherever it is, or a drag elsewhere took it over;
//   onPointerExit   that pointer left the button (also when it lifts over it);
//   onClick         it lifted over the button and the button is interactable.
// Up and exit reach the listeners that saw the down even if the button stopped being
// interactable meanwhile, so a hold always ends.
//
// A `pointerHandler` sees every down, up and exit of the button first, whatever its state, and
// the button handles the event afterwards. Hold-to-repeat buying needs that: a hold started on
// a dimmed price button must keep counting and buy once the money is there.
//
// `cancel` marks the button that backs out of its window (a panel's close cross, a prompt's
// "keep playing"): the Escape key presses the topmost one that would take a tap.
#include <functional>

#include "platform/ui/Selectable.h"

namespace pw {

class ButtonPointerHandler {
public:
    virtual ~ButtonPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& d) = 0;
    virtual void OnPointerUp(const PointerEventData& d) = 0;
    virtual void OnPointerExit(const PointerEventData& d) = 0;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;
    UiEvent<> onPointerExit;
    ButtonPointerHandler* pointerHandler = nullptr;
    bool cancel = false;

    // Told after every tap that clicked a button (the interface's click sound); one for the process.
    static inline std::function<void(Button&)> clickObserver;

    // Runs onClick as a tap would (keyboard shortcuts, scripts); nothing if not interactable.
    void Press();
    // Removes every listener of the four notifications.
    void RemoveAllListeners();

    void OnPointerDown(const PointerEventData& d) override;
    void OnPointerUp(const PointerEventData& d) override;
    void OnPointerExit(const PointerEventData& d) override;
    void OnPointerEnter(const PointerEventData& d) override;
    void OnPointerClick(const PointerEventData& d) override;
    void OnDisable() override;

private:
    bool downSent_ = false;  // onPointerDown went out and its up has not
    bool exitDue_ = false;   // ... and the pointer is still over the button
};

}  // namespace pw
