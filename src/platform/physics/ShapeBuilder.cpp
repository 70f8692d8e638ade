#include "platform/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

namespace pw {

void SetPolygonSafely(b2PolygonShape& shape, const b2Vec2* points, int count) {
    // Box2D welds points nearer than half a linear slop and gives up below three points.
    const float minDistSq = b2_linearSlop * b2_linearSlop;
    bool ok = count >= 3 && count <= b2_maxPolygonVertices;
    for (int i = 0; ok && i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (b2DistanceSquared(points[i], points[j]) < minDistSq) {
                ok = false;
                break;
            }
    float area2 = 0.f;
    for (int i = 0; ok && i < count; ++i) area2 += b2Cross(points[i], points[(i + 1) % count]);
    if (ok && std::fabs(area2) * 0.5f > minDistSq) {
        shape.Set(points, count);
        return;
    }
    b2Vec2 lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i) {
        lo = b2Min(lo, points[i]);
        hi = b2Max(hi, points[i]);
    }
    const float hx = std::max(0.5f * (hi.x - lo.x), b2_linearSlop);
    const float hy = std::max(0.5f * (hi.y - lo.y), b2_linearSlop);
    shape.SetAsBox(hx, hy, 0.5f * (lo + hi), 0.f);
}

bool IsStrictlyConvex(const Vec2* points, int count) {
    if (count < 3) return false;
    float sign = 0.f;
    float area2 = 0.f;
    for (int i = 0; i < count; ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % count];
        const Vec2 c = points[(i + 2) % count];
        const Vec2 e1 = b - a, e2 = c - b;
        if (e1.x * e1.x + e1.y * e1.y < b2_linearSlop * b2_linearSlop) return false;
        const float cross = e1.x * e2.y - e1.y * e2.x;
        if (std::fabs(cross) < 1e-7f) return false;
        if (sign == 0.f)
            sign = cross;
        else if ((cross > 0.f) != (sign > 0.f))
            return false;
        area2 += a.x * b.y - a.y * b.x;
    }
    // Turning the same way at every corner is not enough: a star turns one way too. A
    // convex polygon winds round exactly once, so its area has the sign of its turns.
    if ((area2 > 0.f) != (sign > 0.f)) return false;
    float turning = 0.f;
    for (int i = 0; i < count; ++i) {
        const Vec2 e1 = points[(i + 1) % count] - points[i];
        const Vec2 e2 = points[(i + 2) % count] - points[(i + 1) % count];
        turning += std::atan2(e1.x * e2.y - e1.y * e2.x, e1.x * e2.x + e1.y * e2.y);
    }
    return std::fabs(std::fabs(turning) - 2.f * b2_pi) < 1e-3f && std::fabs(area2) > 1e-6f;
}

}  // namespace pw
