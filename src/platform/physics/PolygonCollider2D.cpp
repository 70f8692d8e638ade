/*
 * Holds a convex polygon in a fixed array and turns it into a Box2D shape on request. SetPoints
 * checks the whole input before it copies anything, and BuildShape reads just the first count_
 * entries.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <string>

#include "platform/physics/ShapeBuilder.h"
#include "platform/services/Log.h"

namespace pw {

PolygonCollider2D::PolygonCollider2D() {
    const Vec2 square[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) points_[static_cast<size_t>(i)] = square[i];
    count_ = 4;
}

bool PolygonCollider2D::SetPoints(const Vec2* points, int count) {
    if (!points || count < 3 || count > kMaxPoints) {
        Log::Error("PolygonCollider2D needs 3 to 8 points, got " + std::to_string(count));
        return false;
    }
    if (!IsStrictlyConvex(points, count)) {
        Log::Error("PolygonCollider2D points must form a convex polygon with some area");
        return false;
    }
    for (int i = 0; i < count; ++i) points_[static_cast<size_t>(i)] = points[i];
    count_ = count;
    // Called once both the points and the count are in place, so a rebuild cannot see half a
    // polygon.
    ShapeChanged();
    return true;
}

// The offset is added before the mapping, so it is transformed along with the points. The result
// lives in storage and is valid only as long as that is.
const b2Shape& PolygonCollider2D::BuildShape(const BodyMapping& mapping, ShapeStorage& storage) const {
    b2Vec2 mapped[kMaxPoints];
    for (int i = 0; i < count_; ++i)
        mapped[i] = ToB2(mapping.Map(offset() + points_[static_cast<size_t>(i)]));
    SetPolygonSafely(storage.polygon, mapped, count_);
    return storage.polygon;
}

}  // namespace pw
