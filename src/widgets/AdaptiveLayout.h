#pragma once
// Two ways a layout made for the reference width keeps inside a narrower one (a large interface
// scale leaves fewer interface units across the screen).
//
// NarrowPlacement moves an interface object to a second place while its parent is narrower than a width, in
// interface units: at a large interface scale the layout space shrinks, and a button that sits
// between two others at the reference width would cover them. Checked every frame, so a change
// of scale or window takes effect at once.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Label;
class RectTransform;
}  // namespace pw

namespace game {

class NarrowPlacement : public pw::Component {
public:
    float minWidth = 0.f;             // parent widths below this use narrowPosition
    pw::Vec2 widePosition{0.f, 0.f};  // anchoredPosition at the reference layout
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
    // Interface units of the parent kept free above a panel anchored at the bottom, or below one
    // anchored at the top (0: the whole parent height is available).
    float keepClearTop = 0.f;
    float keepClearBottom = 0.f;

    void Awake() override;
    void Update() override;
    void Apply();
    float scale() const { return scale_; }

private:
    pw::Vec2 design_{0.f, 0.f};   // sizeDelta as built
    pw::Vec2 written_{0.f, 0.f};  // sizeDelta as last set here
    bool measured_ = false;
    float scale_ = 1.f;
};

// HeaderRow shares one row of its parent between a button on the left, a button on the right and
// whatever sits between them (only one of the middle items shows at a time): the side buttons keep
// their designed width while the middle has room for its smallest width, and narrow down to
// minSideWidth before the middle gives way. Middle items are centred and never wider than their
// own designed width. Checked every frame, so a change of interface size takes effect at once.
class HeaderRow : public pw::Component {
public:
    pw::RectTransform* left = nullptr;
    pw::RectTransform* right = nullptr;
    float margin = 12.f;  // from the parent's edges
    float gap = 8.f;      // between a side button and the middle
    float sideWidth = 132.f;
    float minSideWidth = 96.f;
    float minMiddleWidth = 150.f;

    void AddMiddle(pw::RectTransform* item);
    // The width the middle has now, in interface units.
    float middleWidth() const { return middle_; }

    void Update() override;
    void Apply();

private:
    struct Item {
        pw::RectTransform* rt;
        float designWidth;
    };
    std::vector<Item> items_;
    float middle_ = 0.f;
};

// EvenCaptions keeps a row of buttons reading evenly: every caption is shown at the size the
// longest one needs to fit (each label shrinks on its own otherwise, so one long word made its
// button's caption smaller than its neighbours'). Laid out again when a caption's box or text
// changes.
class EvenCaptions : public pw::Component {
public:
    void Add(pw::Label* caption);
    void Update() override;

private:
    struct Caption {
        pw::Label* label;
        float designSize;
        float minSize;
    };
    std::vector<Caption> captions_;
    std::vector<float> key_;  // widths, heights and text sizes last laid out for
    std::vector<float> scratch_;
};

}  // namespace game
