#pragma once
// Pointer (mouse, touch) and key input, in canvas pixels with y down. Handlers are asked in
// priority order (the interface first, the play field last); the first that takes an event
// ends its dispatch.
#include "platform/engine/Math.h"

namespace pw {

struct PointerEvent {
    enum class Type { Down, Up, Move, Cancel };
    Type type = Type::Down;
    Vec2 screen{0.f, 0.f};  // canvas pixels (540x960, bars removed), origin top left
    int pointerId = 0;      // 0 for the mouse, finger index for touch
};

enum class Key { Escape, Back, Enter, Backspace, Delete, Left, Right, Home, End, Tab, Other };

struct KeyEvent {
    Key key = Key::Other;
    bool down = true;
};

// A turn of the mouse wheel (or a touchpad's two-finger scroll) with the pointer over a point.
struct WheelEvent {
    Vec2 screen{0.f, 0.f};  // canvas pixels of the pointer, as PointerEvent::screen
    float notches = 0.f;    // wheel steps, fractions from touchpads; positive turns up, toward a list's start
};

class InputHandler {
public:
    virtual ~InputHandler() = default;
    // Returns true when the event was taken.
    virtual bool HandlePointer(const PointerEvent&) { return false; }
    virtual bool HandleKey(const KeyEvent&) { return false; }
    virtual bool HandleWheel(const WheelEvent&) { return false; }
    // Typed text (UTF-8), for text fields.
    virtual bool HandleText(const char* /*utf8*/) { return false; }
};

}  // namespace pw
