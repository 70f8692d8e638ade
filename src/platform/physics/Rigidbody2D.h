#pragma once
// A 2D rigid body. Its colliders are the Collider2D components on its object and on child
// objects that have no Rigidbody2D of their own. Units: metres, kilograms, seconds; angles
// and angular velocities in degrees (counter-clockwise positive).
//
// The body is made when the component is first enabled, at the transform's world pose.
// Disabling the component or its object switches the body off but keeps it (and its
// fixtures), so pooled objects are reused without allocating; enabling again puts it at
// the transform's current pose with zero velocity. The body is destroyed with the object.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class b2Body;

namespace pw {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : bodyType_(type) {}
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    // Multiplies the world's gravity for this body.
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    // Linear and angular damping, 1/s.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // kg. By default the mass follows the colliders' densities (useAutoMass); setting a mass
    // fixes it, with the inertia scaled to match.
    float mass() const;
    void setMass(float kilograms);
    bool useAutoMass() const { return useAutoMass_; }
    void setUseAutoMass(bool value);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool value);
    // Continuous collision against other moving bodies too, for small fast bodies.
    bool bullet() const { return bullet_; }
    void setBullet(bool value);
    bool sleepingAllowed() const { return sleepingAllowed_; }
    void setSleepingAllowed(bool value);

    // m/s and degrees/s. Setting wakes the body.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    // World pose of the body (the transform follows it after each step).
    Vec2 position() const;
    float rotation() const;

    // Force in newtons (applied over the next step) or impulse in N·s, at the centre of mass.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    // Torque in N·m, or angular impulse in N·m·s.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to a world pose during the next step. A kinematic body travels there
    // with the matching velocity (so it pushes what it meets); other bodies are placed.
    void MovePosition(Vec2 worldPosition);
    void MoveRotation(float worldDegrees);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    // The body exists and takes part in the simulation.
    bool isSimulated() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    friend class Collider2D;
    friend class HingeJoint2D;

    void CreateBody();
    void AdoptColliders();
    // Re-applies a fixed mass after the fixtures or the type changed.
    void ApplyMass();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float mass_ = 1.f;
    bool useAutoMass_ = true;
    bool fixedRotation_ = false;
    bool bullet_ = false;
    bool sleepingAllowed_ = true;
    Vec2 pendingVelocity_{0.f, 0.f};
    float pendingAngularVelocity_ = 0.f;

    // World pose of the transform as read back after the last sync; a difference at the
    // next step means a script moved the object.
    Vec2 syncedPosition_{0.f, 0.f};
    float syncedRotation_ = 0.f;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec2 movePosition_{0.f, 0.f};
    float moveRotation_ = 0.f;

    int activeIndex_ = -1;     // slot in the world's list of enabled bodies
    uint32_t generation_ = 0;  // bumped on every disable, so stale contacts are dropped
};

}  // namespace pw
