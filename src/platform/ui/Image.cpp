/*
 * Draws filled shapes and radial gauges from the rect and scale in the paint context, and answers
 * whether a point hits them. Sizes in the fields are multiplied by the context's scale, while the
 * rect is used as it comes. The gauge has no arc to call on, so it builds its sweep from small
 * polygons whose corners come from OnCircle.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace pw {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Point on a circle, the angle in degrees clockwise from straight up (canvas y is down).
Vec2 OnCircle(Vec2 c, float r, float degrees) {
    // 0 degrees gives the top of the circle and 90 the right side; the minus before the cosine is
    // what makes up come out as a smaller y.
    const float a = degrees * kPi / 180.f;
    return {c.x + r * std::sin(a), c.y - r * std::cos(a)};
}
}  // namespace

void Image::Paint(UiPainter& painter, const PaintContext& ctx) {
    const Rect& r = ctx.rect;
    if (r.w <= 0.f || r.h <= 0.f) return;
    // Visibility is tested on the colours after Apply, so what the context does to them counts
    // too.
    const Color fill = ctx.Apply(color);
    const Color line = ctx.Apply(outlineColor);
    const float ow = outlineWidth * ctx.scale;
    if (shape == Shape::Circle) {
        const float radius = std::min(r.w, r.h) * 0.5f;
        if (fill.a > 0.f) painter.FillCircle(r.center(), radius, fill);
        if (ow > 0.f && line.a > 0.f) painter.StrokeCircle(r.center(), radius, ow, line);
        return;
    }
    // Capped at half the shorter side: on a 40 by 20 rect a radius of 30 becomes 10, which gives
    // round ends.
    const float radius = std::min(cornerRadius * ctx.scale, std::min(r.w, r.h) * 0.5f);
    if (fill.a > 0.f) painter.FillRect(r, radius, fill);
    if (ow > 0.f && line.a > 0.f) painter.StrokeRect(r, radius, ow, line);
}

bool Image::RaycastHit(Vec2 p, const Rect& r) const {
    if (!raycastTarget || !r.Contains(p)) return false;
    if (shape != Shape::Circle) return true;
    const Vec2 d = p - r.center();
    // The same radius as in Paint, so the hit area matches the drawn circle.
    const float radius = std::min(r.w, r.h) * 0.5f;
    return d.x * d.x + d.y * d.y <= radius * radius;
}

// SetFill stores its amount as given and the clamp happens here: 1.5 draws as full, and 0.5 of a
// half circle is 90 degrees.
float CircleGauge::SweepDegrees() const {
    const float range = halfCircle ? 180.f : 360.f;
    return std::clamp(fillAmount, 0.f, 1.f) * range;
}

void CircleGauge::Paint(UiPainter& painter, const PaintContext& ctx) {
    const Rect& r = ctx.rect;
    const float radius = std::min(r.w, r.h) * 0.5f;
    if (radius <= 0.f) return;
    const Vec2 c = r.center();
    const float start = origin == Origin::Top      ? 0.f
                        : origin == Origin::Right  ? 90.f
                        : origin == Origin::Bottom ? 180.f
                                                   : 270.f;
    const float dir = clockwise ? 1.f : -1.f;
    // Zero selects the pie. A ring at least as thick as the radius leaves no hole and ends up as a
    // pie too.
    const float inner = thickness > 0.f ? std::max(0.f, radius - thickness * ctx.scale) : 0.f;

    // Draws `degrees` of arc from angle `from` in the gauge's direction. A sweep of 90 is cut into
    // 18 pieces of 5 degrees; at least 2 are used however short it is.
    auto sweep = [&](float from, float degrees, Color col) {
        if (degrees <= 0.f || col.a <= 0.f) return;
        // About 5 degrees per segment keeps the edge smooth at phone sizes.
        const int segments = std::max(2, static_cast<int>(std::ceil(degrees / 5.f)));
        const float step = degrees / static_cast<float>(segments);
        for (int i = 0; i < segments; ++i) {
            const float a0 = from + dir * step * static_cast<float>(i);
            const float a1 = from + dir * step * static_cast<float>(i + 1);
            if (inner > 0.f) {
                const Vec2 quad[4] = {OnCircle(c, radius, a0), OnCircle(c, radius, a1),
                                      OnCircle(c, inner, a1), OnCircle(c, inner, a0)};
                painter.FillPolygon(quad, 4, col);
            } else {
                const Vec2 tri[3] = {c, OnCircle(c, radius, a0), OnCircle(c, radius, a1)};
                painter.FillPolygon(tri, 3, col);
            }
        }
    };
    const float range = halfCircle ? 180.f : 360.f;
    const float filled = SweepDegrees();
    // The track covers only what the fill leaves: at a quarter fill from the top, clockwise, the
    // fill runs from 0 to 90 and the track from 90 over the other 270. A see-through fill
    // therefore does not show the track beneath it.
    sweep(start + dir * filled, range - filled, ctx.Apply(backgroundColor));
    sweep(start, filled, ctx.Apply(color));
}

bool CircleGauge::RaycastHit(Vec2 p, const Rect& r) const {
    return raycastTarget && r.Contains(p);
}

}  // namespace pw
