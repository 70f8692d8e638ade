/*
 * Checks and stores a rectangle's size and angle, and turns them into a Box2D polygon when the
 * base class builds a fixture. An accepted change goes through ShapeChanged, which replaces a live
 * fixture and does nothing before there is one.
 */
#include "platform/physics/BoxCollider2D.h"

#include <string>

#include "platform/physics/ShapeBuilder.h"
#include "platform/services/Log.h"

namespace pw {

bool BoxCollider2D::setSize(Vec2 size) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(size.x > 0.f) || !(size.y > 0.f)) {
        Log::Error("BoxCollider2D.size must be positive, got (" + std::to_string(size.x) + ", " +
                   std::to_string(size.y) + ")");
        return false;
    }
    size_ = size;
    ShapeChanged();
    return true;
}

void BoxCollider2D::setAngle(float degrees) {
    angle_ = degrees;
    ShapeChanged();
}

const b2Shape& BoxCollider2D::BuildShape(const BodyMapping& mapping, ShapeStorage& storage) const {
    const Vec2 h = size_ * 0.5f;
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    b2Vec2 mapped[4];
    // The box's own angle comes before the mapping's scale, so an uneven scale skews a turned box
    // into a parallelogram.
    for (int i = 0; i < 4; ++i) mapped[i] = ToB2(mapping.Map(offset() + RotateDegrees(corners[i], angle_)));
    SetPolygonSafely(storage.polygon, mapped, 4);
    return storage.polygon;
}

}  // namespace pw
