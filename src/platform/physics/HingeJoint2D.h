#pragma once
// A hinge between this object's Rigidbody2D and another body (or a fixed point of the
// world), optionally driven by a motor and held within angle limits.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class b2Joint;

namespace pw {

class PhysicsWorld;
class Rigidbody2D;

struct JointMotor2D {
    // Target speed of this body relative to the connected one, degrees/s, counter-clockwise
    // positive.
    float motorSpeed = 0.f;
    // Most torque the motor may use to hold that speed, N·m.
    float maxMotorTorque = 10000.f;
};

struct JointAngleLimits2D {
    // Degrees relative to the pose at which the joint was made.
    float min = 0.f;
    float max = 359.f;
};

class HingeJoint2D : public Component {
public:
    ~HingeJoint2D() override;

    // nullptr hinges to the world.
    Rigidbody2D* connectedBody() const { return connectedBody_; }
    void setConnectedBody(Rigidbody2D* body);
    // The pivot in this object's local space.
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 local);
    // The pivot in the connected body's local space (world space without one). While
    // autoConfigureConnectedAnchor is set it is computed so both pivots meet when the joint
    // is made.
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vec2 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool value);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool value);

    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool value);
    JointMotor2D motor() const { return motor_; }
    void setMotor(JointMotor2D motor);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool value);
    JointAngleLimits2D limits() const { return limits_; }
    void setLimits(JointAngleLimits2D limits);

    // Degrees and degrees/s of this body relative to the connected one; 0 without a joint.
    float jointAngle() const;
    float jointSpeed() const;
    // The Box2D joint exists (both bodies are simulated).
    bool isConnected() const { return joint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    friend class Rigidbody2D;
    // Makes the joint when both bodies exist; false when it must wait. `reportMissingBody`
    // is set from the step, when the layout is complete and a missing body is a mistake.
    bool TryCreate(bool reportMissingBody = false);
    void DestroyJoint();
    void Rebuild();

    PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    Rigidbody2D* connectedBody_ = nullptr;
    Vec2 anchor_{0.f, 0.f};
    Vec2 connectedAnchor_{0.f, 0.f};
    bool autoConfigure_ = true;
    bool enableCollision_ = false;
    bool useMotor_ = false;
    JointMotor2D motor_{};
    bool useLimits_ = false;
    JointAngleLimits2D limits_{};
    bool wanted_ = false;      // enabled: the joint should exist
    bool registered_ = false;  // in the world's joint list
    bool warnedNoBody_ = false;
};

}  // namespace pw
