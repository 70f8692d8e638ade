#pragma once
#include "platform/physics/Collider2D.h"

namespace pw {

// A rectangle of `size` metres (before the object's scale), centred on the offset and
// turned by `angle` degrees within the object.
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    // A size with a non-positive side is rejected as setSize rejects it.
    explicit BoxCollider2D(Vec2 size) { setSize(size); }

    Vec2 size() const { return size_; }
    // Non-positive sides are rejected (logged, size unchanged).
    bool setSize(Vec2 size);
    float angle() const { return angle_; }
    void setAngle(float degrees);

protected:
    const b2Shape& BuildShape(const BodyMapping& mapping, ShapeStorage& storage) const override;

private:
    Vec2 size_{1.f, 1.f};
    float angle_ = 0.f;
};

}  // namespace pw
