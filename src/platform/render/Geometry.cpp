/*
 * Builds closed outlines as point lists, leaving out a repeated first point, and picks segment
 * counts from on-screen size. Each builder clears the caller's vector first, so its storage can be
 * reused from shape to shape. Out-of-range inputs are clamped rather than refused.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace pw::geometry {

namespace {
constexpr float kTau = 6.283185307179586f;
constexpr float kHalfPi = 1.5707963267948966f;

Vec2 Polar(float radius, float angle) {
    return Vec2(std::cos(angle), std::sin(angle)) * radius;
}
}  // namespace

void Circle(std::vector<Vec2>& out, Vec2 centre, float radius, int segments) {
    out.clear();
    segments = std::max(segments, 3);
    const float step = kTau / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) out.push_back(centre + Polar(radius, step * static_cast<float>(i)));
}

void RoundedRect(std::vector<Vec2>& out, Vec2 centre, Vec2 half, float radius, int cornerSegments) {
    out.clear();
    half = Vec2(std::fabs(half.x), std::fabs(half.y));
    // The upper limit keeps the inner corner centres from crossing over; at the limit the shorter
    // sides vanish and the shape becomes a capsule, or a circle when both halves are equal.
    radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
    if (radius <= 0.f) {
        out.push_back(centre + Vec2(half.x, -half.y));
        out.push_back(centre + Vec2(half.x, half.y));
        out.push_back(centre + Vec2(-half.x, half.y));
        out.push_back(centre + Vec2(-half.x, -half.y));
        return;
    }
    cornerSegments = std::max(cornerSegments, 1);
    const Vec2 inner = half - Vec2(radius, radius);
    // Corner centres counter-clockwise from bottom right, each arc a quarter turn.
    const Vec2 corners[4] = {
        {inner.x, -inner.y}, {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}};
    const float starts[4] = {-kHalfPi, 0.f, kHalfPi, 2.f * kHalfPi};
    for (int c = 0; c < 4; ++c) {
        // Both ends of the arc are included, because the straight sides are simply the links
        // between one corner's last point and the next corner's first.
        for (int s = 0; s <= cornerSegments; ++s) {
            const float a = starts[c] + kHalfPi * static_cast<float>(s) / static_cast<float>(cornerSegments);
            // Where a side has length 0 (a capsule) the point repeats; fills and bands
            // tolerate that, and the point count stays the same for any size.
            out.push_back(centre + corners[c] + Polar(radius, a));
        }
    }
}

void Gear(std::vector<Vec2>& out, const GearShape& gear, int arcSegments) {
    out.clear();
    const int teeth = std::max(gear.teeth, 1);
    const float outer = std::max(gear.outerRadius, 0.f);
    const float root = std::clamp(gear.rootRadius, 0.f, outer);
    arcSegments = std::max(arcSegments, 1);
    const float pitch = kTau / static_cast<float>(teeth);
    // Half angles about the tooth's centre. With 12 teeth, toothWidth 0.5 and tipWidth 0.6 the
    // pitch is 30 degrees, baseHalf 7.5 and tipHalf 4.5. The limits keep a gap between teeth and
    // stop the tip from being wider than the root, so angles never run backwards.
    const float baseHalf = 0.5f * pitch * std::clamp(gear.toothWidth, 0.02f, 0.98f);
    const float tipHalf = baseHalf * std::clamp(gear.tipWidth, 0.05f, 1.f);
    for (int i = 0; i < teeth; ++i) {
        const float c = pitch * static_cast<float>(i);
        // Rising flank, tip arc, falling flank, then the root arc up to the next tooth.
        out.push_back(Polar(root, c - baseHalf));
        for (int s = 0; s <= arcSegments; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(arcSegments);
            out.push_back(Polar(outer, c - tipHalf + 2.f * tipHalf * t));
        }
        out.push_back(Polar(root, c + baseHalf));
        const float gapStart = c + baseHalf, gapEnd = c + pitch - baseHalf;
        // The ends of the gap are left out since this tooth's falling flank and the next one's
        // rising flank already put points there. A tooth thus adds 2 * arcSegments + 2 points.
        for (int s = 1; s < arcSegments; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(arcSegments);
            out.push_back(Polar(root, gapStart + (gapEnd - gapStart) * t));
        }
    }
}

int CircleSegments(float radiusPixels) {
    // A radius of 12 pixels gives ceil(9.6) + 10 = 20 segments; the cap of 180 is reached at about
    // 212 pixels.
    return std::clamp(static_cast<int>(std::ceil(std::fabs(radiusPixels) * 0.8f)) + 10, 12, 180);
}

int CornerSegments(float radiusPixels) {
    return std::clamp(static_cast<int>(std::ceil(std::fabs(radiusPixels) * 0.35f)) + 2, 2, 32);
}

}  // namespace pw::geometry
