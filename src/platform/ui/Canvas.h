#pragma once
// Root of a screen-space interface. The canvas lays its children out at the reference
// resolution (540 x 960 canvas pixels, portrait). The render device already letterboxes that
// canvas into the window and delivers pointer events in canvas pixels, so by default the
// screen size is the reference size and the scale is 1; SetScreenSize serves an output that
// is not letterboxed (the whole reference area then fits and the longer side gains room).
// A child "SafeArea" rect covers the part free of notches and rounded corners.
//
// Input: the canvas is an InputHandler asked before the play field. A pointer that goes
// down over an element that is a raycast target (an image, a button, a linked label...)
// is taken, and every later event of that pointer goes to the interface; a pointer that
// goes down anywhere else is left to the play field. Keys and typed text go to the focused
// input field, and Escape/Back close an open dropdown list. Escape (the desktop key, not
// the system back button) otherwise presses the topmost cancel button (Button::cancel),
// which closes the window on top; with none it is left to the game. A wheel turn over the interface
// scrolls the list under the pointer (the open dropdown list while there is one).
//
// Drawing: Paint walks the hierarchy in order (parent, then children) with the painter.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

namespace pw {

class Button;
class InputField;
class Dropdown;

// Alpha and input switch for a subtree (window fades, panels closing).
class CanvasGroup : public UiBehaviour {
public:
    float alpha = 1.f;
    bool interactable = true;    // false: selectables below draw and act as not interactable
    bool blocksRaycasts = true;  // false: the subtree is invisible to taps

    void ModifyLook(Look& look) const override { look.alpha *= alpha; }
    bool HidesFromRaycast() const override { return !blocksRaycasts; }
};

class Canvas : public UiBehaviour, public InputHandler {
public:
    static constexpr float kReferenceWidth = 540.f;
    static constexpr float kReferenceHeight = 960.f;
    // Handlers with a higher priority are asked first; the play field uses less.
    static constexpr int kInputPriority = 1000;
    // Canvas pixels a pointer must move before a press becomes a drag.
    static constexpr float kDragThreshold = 8.f;

    // Canvases drawn later sit above and are asked first.
    int sortingOrder = 0;

    // Window size in pixels (the space of PointerEvent::screen). Until set, the window is
    // taken to be the reference size.
    void SetScreenSize(Vec2 windowPixels);
    // Safe area in window pixels; an empty rect means the whole window.
    void SetSafeArea(const Rect& windowPixels);
    Vec2 screenSize() const { return screen_; }
    float scaleFactor() const { return scale_; }
    Vec2 canvasSize() const { return screen_ / scale_; }
    Vec2 ScreenToCanvas(Vec2 windowPixels) const { return windowPixels / scale_; }
    Vec2 CanvasToScreen(Vec2 canvasPixels) const { return canvasPixels * scale_; }

    // Interface scale chosen by the player (1: the reference layout). Every canvas lays its
    // children out in canvasSize() / scale layout units and draws them `scale` times larger, so
    // anchored layouts reflow into the smaller (or larger) space and taps still land on what
    // is drawn. Render caches keyed on the canvas look are told through the listeners.
    static void SetInterfaceScale(float scale);
    static float interfaceScale();
    // Called with the new scale after each change; returns an id for RemoveInterfaceScaleListener.
    static int AddInterfaceScaleListener(std::function<void(float)> listener);
    static void RemoveInterfaceScaleListener(int id);
    // Size of the layout space the children of the canvas are laid out in.
    Vec2 layoutSize() const { return canvasSize() / interfaceScale(); }

    // The safe-area child; panels go under it.
    RectTransform* safeArea() const { return safeArea_; }
    UiFrame RootFrame() const;

    // Topmost raycast target under a point (canvas pixels) that is active, not hidden by a
    // group or clipped away by a scroll list; nullptr if none.
    GameObject* Raycast(Vec2 canvasPoint) const;
    // The cancel button drawn last (on top) that would take a tap now; nullptr if none.
    Button* TopmostCancelButton() const;

    // InputHandler.
    bool HandlePointer(const PointerEvent& e) override;
    bool HandleKey(const KeyEvent& e) override;
    bool HandleWheel(const WheelEvent& e) override;
    bool HandleText(const char* utf8) override;

    // Keyboard focus (one input field at a time).
    void SetFocus(InputField* field);
    InputField* focused() const { return focused_; }
    // The dropdown whose list is open takes every pointer event until it closes.
    void SetOpenDropdown(Dropdown* dropdown);
    Dropdown* openDropdown() const { return openDropdown_; }

    using UiBehaviour::Paint;  // one element's own drawing; this Paint draws the whole tree
    void Paint(UiPainter& painter);

    // Every enabled canvas, lowest sorting order first.
    static const std::vector<Canvas*>& All();
    // An element is going away: forget it in every canvas's pointer, focus and popup state.
    static void ForgetEverywhere(const UiBehaviour* element);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<UiBehaviour*>
        paintScratch_;  // components of the node being painted; kept to avoid allocating
    struct PointerState {
        int id = 0;
        bool down = false;
        Vec2 position{0.f, 0.f};
        Vec2 pressPosition{0.f, 0.f};
        UiBehaviour* press = nullptr;  // took the Down
        UiBehaviour* drag = nullptr;   // would take a drag
        bool dragging = false;
        bool inside = false;   // pointer over `press`
        bool toPopup = false;  // the open dropdown list owns this pointer
    };
    PointerState* StateFor(int pointerId, bool create);
    bool Live(const UiBehaviour* b) const;
    PointerEventData DataFor(const PointerState& s, Vec2 delta) const;
    bool IsOver(const UiBehaviour* b, GameObject* hit) const;
    void PointerDown(PointerState& s);
    void PointerMove(PointerState& s, Vec2 delta);
    void PointerUp(PointerState& s, bool cancelled);
    void ApplySafeArea();
    void Forget(const UiBehaviour* element);

    Vec2 screen_{kReferenceWidth, kReferenceHeight};
    float scale_ = 1.f;
    Rect safeScreen_;
    RectTransform* rect_ = nullptr;
    RectTransform* safeArea_ = nullptr;
    std::vector<PointerState> pointers_;
    InputField* focused_ = nullptr;
    Dropdown* openDropdown_ = nullptr;
};

}  // namespace pw
