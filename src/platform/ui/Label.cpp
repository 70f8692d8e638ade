/*
 * Lays text out over the object's rect, draws it and finds the link under a tap. Layout runs
 * before drawing and before each link lookup, so a tap is matched against the present rect and
 * style.
 */
#include "platform/ui/Label.h"

namespace pw {

const TextBlock& Label::Layout() {
    if (auto* rt = rectTransform()) block_.Layout(style, rt->GetFrame().local.size());
    return block_;
}

std::string_view Label::LinkAt(Vec2 canvasPoint) {
    auto* rt = rectTransform();
    if (!rt) return {};
    const UiFrame f = rt->GetFrame();
    block_.Layout(style, f.local.size());
    // A label scaled to nothing has no point to map back, and the division below needs both scales
    // nonzero.
    if (f.scale.x == 0.f || f.scale.y == 0.f) return {};
    // Back from canvas pixels to the label's own unscaled layout.
    const Vec2 local = (canvasPoint - f.offset) / f.scale - f.local.min();
    return block_.LinkAt(local);
}

void Label::Paint(UiPainter& painter, const PaintContext& ctx) {
    block_.Layout(style, ctx.frame.local.size());
    block_.Paint(painter, ctx, style.color);
}

bool Label::RaycastHit(Vec2 point, const Rect& rect) const {
    // Links alone make the label a target, so taps reach OnPointerClick without raycastTarget.
    return (raycastTarget || block_.hasLinks()) && rect.Contains(point);
}

void Label::OnPointerClick(const PointerEventData& d) {
    const std::string_view id = LinkAt(d.position);
    if (!id.empty()) onLinkClicked.Invoke(id);
}

}  // namespace pw
