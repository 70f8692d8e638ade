#include "widgets/AffordabilityMark.h"

#include "persistence/ComfortSettings.h"
#include "platform/ui/Image.h"
#include "widgets/InterfaceStyle.h"

namespace game {

bool AffordabilityMark::ShowsAffordable() const {
    return background && background->color == affordableColor;
}

void AffordabilityMark::Paint(pw::UiPainter& painter, const pw::PaintContext& ctx) {
    if (!ComfortSettings::AffordabilityShapes()) return;
    const float s = ctx.scale;
    const float r = 10.f * s;
    const pw::Vec2 c{ctx.rect.x + 6.f * s + r, ctx.rect.y + 6.f * s + r};
    if (!ShowsAffordable()) {
        painter.StrokeCircle(c, r - 1.f * s, 2.5f * s, ctx.Apply(style::kText.WithAlpha(0.85f)));
        return;
    }
    painter.FillCircle(c, r, ctx.Apply(style::kText));
    // A tick: a short stroke down to the right, then a long one up, each a thin quad.
    const pw::Color ink = ctx.Apply(style::kBuy);
    const pw::Vec2 a{c.x - 5.5f * s, c.y + 0.5f * s}, b{c.x - 1.5f * s, c.y + 4.5f * s},
        e{c.x + 5.5f * s, c.y - 4.f * s};
    const float w = 1.6f * s;
    const pw::Vec2 shortStroke[] = {{a.x - w, a.y + w * 0.2f},
                                    {a.x + w * 0.2f, a.y - w},
                                    {b.x + w, b.y - w * 0.6f},
                                    {b.x - w * 0.2f, b.y + w * 1.2f}};
    const pw::Vec2 longStroke[] = {{b.x - w * 0.6f, b.y - w * 0.4f},
                                   {e.x - w * 0.8f, e.y - w * 0.6f},
                                   {e.x + w * 0.8f, e.y + w * 0.6f},
                                   {b.x + w * 0.3f, b.y + w * 1.4f}};
    painter.FillPolygon(shortStroke, 4, ink);
    painter.FillPolygon(longStroke, 4, ink);
}

}  // namespace game
