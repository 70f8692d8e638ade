#pragma once
// The shape of a body. A collider belongs to the Rigidbody2D on its own object or on the
// nearest ancestor that has one; a collider with no body anywhere above it gets a static
// body of its own. Its object's position, rotation and scale relative to the body's object
// are baked into the shape (and re-baked at the next step when they change). The tag and
// layer of the collider's object are what contacts and queries report.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace pw {

class PhysicsWorld;
class Rigidbody2D;
struct ShapeStorage;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // A trigger (sensor) reports OnTriggerEnter2D and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    // kg/m²; used for the body's mass unless the body has a fixed mass.
    float density() const { return density_; }
    void setDensity(float value);
    float friction() const { return friction_; }
    void setFriction(float value);
    float restitution() const { return restitution_; }
    void setRestitution(float value);
    // Centre of the shape in the collider object's local space.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 value);

    // The body this collider moves with, or nullptr when it has a static body of its own.
    Rigidbody2D* attachedRigidbody() const { return attachedBody_; }
    // The collider is in the simulation: enabled, active and with a live shape.
    bool isSimulated() const;
    // True when the world point lies inside the shape.
    bool OverlapPoint(Vec2 worldPoint) const;
    // World-space bounds of the shape (empty when not simulated).
    bool GetBounds(Vec2& lower, Vec2& upper) const;
    // Rebuilds the shape now and re-filters its contacts (after changing the object's layer).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The shape in the body's frame. `toBody` maps a point of the collider object's local
    // space to the body's frame; `scale` is the collider object's world scale (for radii).
    struct BodyMapping {
        Vec2 position{0.f, 0.f};  // collider object's origin in the body's frame
        float rotation = 0.f;     // degrees
        Vec2 scale{1.f, 1.f};
        Vec2 Map(Vec2 local) const;
        bool operator==(const BodyMapping&) const = default;
    };
    // Builds the shape into one of the members of `storage` and returns it.
    virtual const b2Shape& BuildShape(const BodyMapping& mapping, ShapeStorage& storage) const = 0;
    // Called by the shape setters of derived classes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    friend class Rigidbody2D;

    Rigidbody2D* FindRigidbody() const;
    BodyMapping ComputeMapping() const;
    void Attach();
    void CreateFixture(b2Body* body);
    void DestroyFixture();
    void DestroyOwnBody();
    void RebuildFixture();

    float density_ = 1.f;
    float friction_ = 0.4f;
    float restitution_ = 0.f;
    bool isTrigger_ = false;
    Vec2 offset_{0.f, 0.f};

    PhysicsWorld* world_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
    Rigidbody2D* attachedBody_ = nullptr;
    BodyMapping baked_;              // the mapping the fixture was built with
    Vec2 syncedPosition_{0.f, 0.f};  // own body: pose of the object at the last sync
    float syncedRotation_ = 0.f;
    bool registered_ = false;  // between OnEnable and OnDisable
    int activeIndex_ = -1;
    uint32_t generation_ = 0;
};

}  // namespace pw
