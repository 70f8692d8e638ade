/*
 * Checks and stores a radius and builds the Box2D circle from it in the body's frame, at the
 * mapped offset.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/Box2DBridge.h"
#include "platform/services/Log.h"

namespace pw {

bool CircleCollider2D::setRadius(float radius) {
    if (!(radius > 0.f)) {
        Log::Error("CircleCollider2D.radius must be positive, got " + std::to_string(radius));
        return false;
    }
    radius_ = radius;
    ShapeChanged();
    return true;
}

const b2Shape& CircleCollider2D::BuildShape(const BodyMapping& mapping, ShapeStorage& storage) const {
    // A circle cannot become an ellipse, so the larger magnitude wins: radius 0.5 at scale (2, -3)
    // gives 1.5.
    const float scale = std::max(std::fabs(mapping.scale.x), std::fabs(mapping.scale.y));
    storage.circle.m_p = ToB2(mapping.Map(offset()));
    // The floor keeps a zero scale from producing a circle of no size.
    storage.circle.m_radius = std::max(radius_ * scale, b2_linearSlop);
    return storage.circle;
}

}  // namespace pw
