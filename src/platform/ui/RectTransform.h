#pragma once
// Rect layout of an interface object, relative to its parent's rect (all in canvas pixels,
// y down; anchors and pivot are fractions of the parent's rect with (0,0) its top left).
//
//   anchor box   = parent rect spanned from anchorMin to anchorMax
//   size         = anchor box size + sizeDelta
//   pivot point  = point of the anchor box at `pivot` + anchoredPosition
//   rect         = size placed so that its own `pivot` lands on the pivot point
//
// So with equal anchors the object has a fixed size (sizeDelta) and sits at an offset from
// one point of the parent; with anchors 0 and 1 it stretches, and sizeDelta is the growth
// over the parent (negative insets). The GameObject's Transform localScale scales the
// object and its children about the pivot (window transitions, pressed feedback); its
// Transform position is not used by the layout.
//
// Draw order is hierarchy order: a parent before its children, siblings in order.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UiTypes.h"

namespace pw {

class Canvas;
class GameObject;

// Where an object ends up: its rect in the space of its parent's layout, and the mapping
// from that space to canvas pixels (per-axis scale and offset, no rotation).
struct UiFrame {
    Rect local;            // laid out, before this object's own scale
    Vec2 scale{1.f, 1.f};  // layout space -> canvas
    Vec2 offset{0.f, 0.f};
    Vec2 ToCanvas(Vec2 p) const { return offset + scale * p; }
    Rect canvasRect() const {
        const Vec2 a = ToCanvas(local.min());
        return Rect(a.x, a.y, local.w * scale.x, local.h * scale.y);
    }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.f, 0.f};
    Vec2 sizeDelta{100.f, 100.f};

    // The object's RectTransform, added (stretched over the parent) if it has none.
    static RectTransform* Of(GameObject& object);

    // Fills the parent, inset by the given margins (canvas pixels).
    void Stretch(float left = 0.f, float top = 0.f, float right = 0.f, float bottom = 0.f);
    // Fixed size at one anchor point of the parent; pivot at the same fraction.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // The rect from a parent rect, before scaling.
    Rect LayoutIn(const Rect& parentRect) const;
    // Frame from the parent's frame (applies this object's scale about its pivot).
    UiFrame FrameIn(const UiFrame& parentFrame) const;
    // Where the object is now, walking up to the canvas. An object outside any canvas is
    // laid out in an empty rect at the origin.
    UiFrame GetFrame() const;
    Rect GetWorldRect() const { return GetFrame().canvasRect(); }
    Vec2 GetWorldCenter() const { return GetWorldRect().center(); }

    // The canvas this object is drawn by (nearest ancestor with one), or nullptr.
    Canvas* GetCanvas() const;

    void OnDestroy() override;

private:
    friend class Canvas;
    Canvas* ownCanvas_ = nullptr;  // set when a Canvas sits on the same object
};

}  // namespace pw
