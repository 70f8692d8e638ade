#pragma once
#include "platform/physics/Collider2D.h"

namespace pw {

// A disc of `radius` metres, scaled by the larger of the object's two world scales.
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) { setRadius(radius); }

    float radius() const { return radius_; }
    // A non-positive radius is rejected (logged, radius unchanged).
    bool setRadius(float radius);

protected:
    const b2Shape& BuildShape(const BodyMapping& mapping, ShapeStorage& storage) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace pw
