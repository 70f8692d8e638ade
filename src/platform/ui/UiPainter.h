#pragma once
// The drawing side of the interface, kept behind two small interfaces so that layout, state
// and input work (and are tested) without a renderer:
//   UiPainter     immediate drawing in canvas pixels, implemented over the render device;
//   TextMeasurer  text widths for line breaking and alignment.
// Sizes given to both are logical canvas pixels; the render side multiplies by the canvas
// scale and rasterises text at the output resolution, so text stays sharp at any window size.
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"

namespace pw {

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // Filled rect with rounded corners (radius 0: square corners).
    virtual void FillRect(const Rect& r, float cornerRadius, Color c) = 0;
    // Outline of width `width` drawn inside the rect.
    virtual void StrokeRect(const Rect& r, float cornerRadius, float width, Color c) = 0;
    virtual void FillCircle(Vec2 centre, float radius, Color c) = 0;
    virtual void StrokeCircle(Vec2 centre, float radius, float width, Color c) = 0;
    // Convex polygon, points in order.
    virtual void FillPolygon(const Vec2* points, int count, Color c) = 0;
    // One line of plain UTF-8 text; `topLeft` is the top of the line box, `size` the font size.
    virtual void DrawText(std::string_view utf8, Vec2 topLeft, float size, bool bold, Color c) = 0;
    // Drawing is limited to the intersection of the pushed rects.
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width of one line of plain UTF-8 text at a font size (canvas pixels).
    virtual float Width(std::string_view utf8, float size, bool bold) = 0;
    // Distance between baselines of consecutive lines.
    virtual float LineHeight(float size) { return size * 1.2f; }
};

// Fixed-pitch estimate used when no renderer is attached (headless runs, tests): every
// character is 0.55 of the font size wide (bold 0.6). Layout stays deterministic.
class ApproxTextMeasurer : public TextMeasurer {
public:
    float Width(std::string_view utf8, float size, bool bold) override;
};

// The measurer every label uses; the render side installs one over its fonts. Changing it
// invalidates laid-out text (see TextMeasurerGeneration).
TextMeasurer& CurrentTextMeasurer();
void SetTextMeasurer(TextMeasurer* measurer);  // nullptr: back to the estimate
unsigned TextMeasurerGeneration();

// What a component is drawn with: its rect in canvas pixels and the look inherited from
// its ancestors.
struct PaintContext {
    UiFrame frame;
    Rect rect;               // frame.canvasRect()
    float scale = 1.f;       // uniform part of the frame's scale, for font sizes and radii
    float alpha = 1.f;       // product of group alphas (window fades)
    Color tint{1, 1, 1, 1};  // pressed and disabled looks
    Color Apply(Color c) const {
        return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha);
    }
};

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0.f, 0.f};       // canvas pixels
    Vec2 pressPosition{0.f, 0.f};  // where the pointer went down
    Vec2 delta{0.f, 0.f};          // movement since the last event
};

// Base of every interface component: optional drawing, hit testing and pointer handling.
// The canvas delivers, for one pointer:
//   Down   to the nearest element under it (or above it) that takes presses;
//   Exit / Enter when the pointer leaves or comes back over that element while down;
//   Up     to the same element when the pointer lifts (or a drag elsewhere takes over),
//   Click  when it lifts over the element and no drag began, then Exit (a finger that
//          lifts has left the element);
//   BeginDrag/Drag/EndDrag to the nearest element that drags, once the pointer moved
//          further than the drag threshold.
// A wheel turn goes to the nearest element under the pointer (or above it) whose OnScroll
// takes it.
class UiBehaviour : public Component {
public:
    ~UiBehaviour() override;

    virtual void Paint(UiPainter& /*painter*/, const PaintContext& /*ctx*/) {}
    // Drawn after the element's children, over them and outside its own clip (scroll bars).
    virtual void PaintOver(UiPainter& /*painter*/, const PaintContext& /*ctx*/) {}
    // Whether a point (canvas pixels) inside `rect` hits this element.
    virtual bool RaycastHit(Vec2 /*point*/, const Rect& /*rect*/) const { return false; }

    // The look this element passes to itself and its subtree (group alpha, pressed and
    // disabled tints, pressed scale about the rect centre).
    struct Look {
        float alpha = 1.f;
        Color tint{1, 1, 1, 1};
        float pressScale = 1.f;
    };
    virtual void ModifyLook(Look& /*look*/) const {}
    // Children drawn and hit only inside this element's rect (scroll lists).
    virtual bool ClipsChildren() const { return false; }
    // This element and its subtree cannot be hit (closing windows).
    virtual bool HidesFromRaycast() const { return false; }

    virtual bool TakesPress() const { return false; }
    virtual bool TakesDrag() const { return false; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // `notches` as WheelEvent::notches; true when the element scrolled (or could have).
    virtual bool OnScroll(const PointerEventData& /*d*/, float /*notches*/) { return false; }

    // The object's RectTransform, added (stretched over the parent) if it has none.
    RectTransform* rectTransform() const;
};

}  // namespace pw
