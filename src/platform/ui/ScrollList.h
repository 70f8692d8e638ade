#pragma once
// A vertical scrolling area for long lists. Its object's rect is the viewport; children of
// `content()` are drawn and hit only inside it. Dragging scrolls (a drag that starts on a
// button scrolls too, and the button's press ends), a flick keeps gliding and slows down,
// and the content never scrolls past its ends. The mouse wheel scrolls `wheelStep` canvas
// pixels a notch.
//
// With `stackChildren` the content lays its active children out top to bottom (each keeps
// its own height, sizeDelta.y, and spans the width) and takes their total height; otherwise
// the content's height is its sizeDelta.y.
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

namespace pw {

class ScrollList : public UiBehaviour {
public:
    bool stackChildren = true;
    float spacing = 8.f;          // canvas pixels between stacked rows
    float padding = 8.f;          // above the first and below the last row
    float deceleration = 0.135f;  // velocity kept per second after a flick
    float wheelStep = 64.f;       // canvas pixels per wheel notch
    Color background = Color::Clear();

    RectTransform* content();
    // Distance scrolled from the top, canvas pixels (0 .. maxScroll()).
    float scroll() const { return scroll_; }
    float maxScroll();
    void SetScroll(float pixels);
    void ScrollToTop() { SetScroll(0.f); }
    // Scrolls the least distance that shows all of `item` (a descendant of the content), or
    // its top when it is taller than the viewport.
    void ScrollIntoView(const RectTransform& item);
    // Re-stacks the rows now (done every frame anyway).
    void Rebuild();

    void Awake() override;
    void Update() override;
    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    // A scroll bar along the right edge while there is more than the list shows.
    void PaintOver(UiPainter& painter, const PaintContext& ctx) override;
    bool showScrollBar = true;
    Color scrollBarColor = Color(1.f, 1.f, 1.f, 0.35f);
    bool RaycastHit(Vec2 point, const Rect& rect) const override { return rect.Contains(point); }
    bool ClipsChildren() const override { return true; }
    bool TakesDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& d) override;
    void OnDrag(const PointerEventData& d) override;
    void OnEndDrag(const PointerEventData& d) override;
    // A list with nothing to scroll lets the wheel pass to one around it.
    bool OnScroll(const PointerEventData& d, float notches) override;

private:
    float ViewportHeight();
    void ApplyScroll();

    RectTransform* content_ = nullptr;
    float scroll_ = 0.f;
    float velocity_ = 0.f;  // canvas pixels per second, positive scrolls down the list
    bool dragging_ = false;
    float dragTime_ = 0.f;
};

}  // namespace pw
