#pragma once
#include <array>

#include "platform/physics/Collider2D.h"

namespace pw {

// A convex polygon of 3 to 8 points in the object's local space (around the offset), in
// either winding.
class PolygonCollider2D : public Collider2D {
public:
    static constexpr int kMaxPoints = 8;

    PolygonCollider2D();

    int pointCount() const { return count_; }
    Vec2 point(int index) const { return points_[static_cast<size_t>(index)]; }
    // Rejects (logs, keeps the old points) fewer than 3 or more than 8 points, points that
    // are not strictly convex, or a polygon with no area.
    bool SetPoints(const Vec2* points, int count);

protected:
    const b2Shape& BuildShape(const BodyMapping& mapping, ShapeStorage& storage) const override;

private:
    std::array<Vec2, kMaxPoints> points_{};
    int count_ = 0;
};

}  // namespace pw
