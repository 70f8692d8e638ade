#pragma once
// Two ways a layout made for the reference width keeps inside a narrower one (a large interface
// scale leaves fewer interface units across the screen).
//
// NarrowPlacement moves an interface object to a second place while its parent is narrower than a width, in
// interface units: at a large interface scale the layout space shrinks, and a button that sits
// between two others at the reference width would cover them. Checked every frame, so a change
// of scale or window takes effect at once.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace game {

class NarrowPlacement : public pw::Component {
public:
    float minWidth = 0.f;              // parent widths below this use narrowPosition
    pw::Vec2 widePosition{0.f, 0.f};   // anchoredPosition at the reference layout
    pw::Vec2 narrowPosition{0.f, 0.f};

    void Update() override;
    // The same, now (for layouts built and measured in one go).
    void Apply();
};

// FitToParent keeps a panel whose rows cannot reflow (fixed columns of text beside a price button)
// at its reference layout and draws it smaller instead, just enough that it fits its parent: its
// children are laid out in a rect 1/k times the size it covers and drawn k times smaller
// (0 < k <= 1), about its pivot. A stretched axis covers what its anchors give; a fixed axis
// keeps its designed size, drawn k times smaller. The object must not have another user of its
// Transform scale (put it on the box inside a window that fades and grows).
class FitToParent : public pw::Component {
public:
    float referenceWidth = 540.f;  // interface units the panel's stretched width was made for
    float margin = 8.f;            // kept free around a fixed-size panel

    void Awake() override;
    void Update() override;
    void Apply();
    float scale() const { return scale_; }

private:
    pw::Vec2 design_{0.f, 0.f};  // sizeDelta as built
    pw::Vec2 written_{0.f, 0.f};  // sizeDelta as last set here
    bool measured_ = false;
    float scale_ = 1.f;
};

}  // namespace game
