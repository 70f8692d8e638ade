/*
 * Keeps a Box2D revolute joint in step with the component's settings. TryCreate builds it once the
 * component is enabled and the bodies it needs are simulated; until then it returns false and can
 * be called again. Changes to the bodies, anchors or collision flag rebuild the joint, while motor
 * and limit changes are applied to the live one. Angles are degrees here and radians in Box2D,
 * converted at each crossing.
 */
#include "platform/physics/HingeJoint2D.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Box2DBridge.h"
#include "platform/services/Log.h"

namespace pw {
namespace {

b2RevoluteJoint* Revolute(b2Joint* j) {
    // The cast holds because TryCreate makes no other kind of joint.
    return static_cast<b2RevoluteJoint*>(j);
}

}  // namespace

HingeJoint2D::~HingeJoint2D() = default;

bool HingeJoint2D::TryCreate(bool reportMissingBody) {
    if (joint_) return true;
    if (!wanted_ || !world_) return false;
    Rigidbody2D* own = gameObject().GetComponent<Rigidbody2D>();
    if (!own) {
        // The flag limits this to one warning per component, however often creation is retried.
        if (reportMissingBody && !warnedNoBody_) {
            Log::Warning("HingeJoint2D on \"" + gameObject().name() +
                         "\" needs a Rigidbody2D on the same object");
            warnedNoBody_ = true;
        }
        return false;
    }
    if (!own->isSimulated()) return false;
    b2Body* other = nullptr;
    if (connectedBody_) {
        if (!connectedBody_->isSimulated()) return false;
        other = connectedBody_->body_;
    } else {
        other = world_->groundBody();
    }
    // Box2D does not allow a joint between a body and itself, which happens when the connected
    // body is this object's own.
    if (other == own->body_) return false;

    // Body A is the connected body (or the world), B this one: the joint angle and the motor
    // speed are this body's turn relative to the connected one.
    const Vec2 worldAnchor = transform().TransformPoint(anchor_);
    b2RevoluteJointDef def;
    def.bodyA = other;
    def.bodyB = own->body_;
    def.localAnchorB = own->body_->GetLocalPoint(ToB2(worldAnchor));
    if (autoConfigure_) {
        def.localAnchorA = other->GetLocalPoint(ToB2(worldAnchor));
        // Stored so that the getter reports the computed pivot. It goes through the transform, so
        // it is in the object's scaled local space, unlike the body-local anchor given to Box2D.
        connectedAnchor_ =
            connectedBody_ ? connectedBody_->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    } else {
        const Vec2 w =
            connectedBody_ ? connectedBody_->transform().TransformPoint(connectedAnchor_) : connectedAnchor_;
        def.localAnchorA = other->GetLocalPoint(ToB2(w));
    }
    // Makes the current pose the zero of the joint angle: with this body at 30 degrees and the
    // other at 10, the reference is 20 and jointAngle starts at 0. Limits count from there, so a
    // rebuild in another pose moves them too.
    def.referenceAngle = own->body_->GetAngle() - other->GetAngle();
    def.collideConnected = enableCollision_;
    def.enableMotor = useMotor_;
    def.motorSpeed = motor_.motorSpeed * kDegToRad;
    def.maxMotorTorque = motor_.maxMotorTorque;
    def.enableLimit = useLimits_;
    def.lowerAngle = limits_.min * kDegToRad;
    def.upperAngle = limits_.max * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = world_->b2().CreateJoint(&def);
    return true;
}

void HingeJoint2D::DestroyJoint() {
    if (!joint_) return;
    world_->b2().DestroyJoint(joint_);
    joint_ = nullptr;
}

void HingeJoint2D::Rebuild() {
    // The old joint has to go first, because TryCreate returns at once while one exists. On a
    // disabled component nothing is made in its place.
    DestroyJoint();
    TryCreate();
}

void HingeJoint2D::OnEnable() {
    if (!world_) world_ = &scene().GetSystem<PhysicsWorld>();
    // Registration outlasts OnDisable and ends in OnDestroy, so enabling again must not add the
    // joint twice.
    if (!registered_) {
        world_->AddJoint(this);
        registered_ = true;
    }
    wanted_ = true;
    TryCreate();  // or at the next step, once both bodies exist
}

void HingeJoint2D::OnDisable() {
    // Cleared so that later calls to TryCreate do not bring the joint back while the component is
    // disabled.
    wanted_ = false;
    DestroyJoint();
}

void HingeJoint2D::OnDestroy() {
    wanted_ = false;
    DestroyJoint();
    if (registered_) world_->RemoveJoint(this);
    registered_ = false;
}

void HingeJoint2D::setConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    if (isActiveAndEnabled()) wanted_ = true;
    Rebuild();
}

void HingeJoint2D::setAnchor(Vec2 local) {
    anchor_ = local;
    Rebuild();
}

void HingeJoint2D::setConnectedAnchor(Vec2 value) {
    connectedAnchor_ = value;
    // An explicit pivot turns automatic placement off; otherwise the rebuild would overwrite it.
    autoConfigure_ = false;
    Rebuild();
}

void HingeJoint2D::setAutoConfigureConnectedAnchor(bool value) {
    autoConfigure_ = value;
    Rebuild();
}

void HingeJoint2D::setEnableCollision(bool value) {
    enableCollision_ = value;
    Rebuild();
}

void HingeJoint2D::setUseMotor(bool value) {
    useMotor_ = value;
    if (joint_) Revolute(joint_)->EnableMotor(value);
}

void HingeJoint2D::setMotor(JointMotor2D motor) {
    // Also rejects NaN, and leaves the previous motor settings in place.
    if (!(motor.maxMotorTorque >= 0.f)) {
        Log::Error("HingeJoint2D motor torque must not be negative, got " +
                   std::to_string(motor.maxMotorTorque));
        return;
    }
    motor_ = motor;
    if (!joint_) return;
    Revolute(joint_)->SetMaxMotorTorque(motor.maxMotorTorque);
    Revolute(joint_)->SetMotorSpeed(motor.motorSpeed * kDegToRad);  // wakes both bodies
}

void HingeJoint2D::setUseLimits(bool value) {
    useLimits_ = value;
    if (joint_) Revolute(joint_)->EnableLimit(value);
}

void HingeJoint2D::setLimits(JointAngleLimits2D limits) {
    // Equal limits are allowed and lock the angle. Reversed or NaN limits are refused before they
    // reach Box2D, which requires lower <= upper.
    if (!(limits.min <= limits.max)) {
        Log::Error("HingeJoint2D limits need min <= max, got " + std::to_string(limits.min) + " > " +
                   std::to_string(limits.max));
        return;
    }
    limits_ = limits;
    if (joint_) Revolute(joint_)->SetLimits(limits.min * kDegToRad, limits.max * kDegToRad);
}

float HingeJoint2D::jointAngle() const {
    return joint_ ? Revolute(joint_)->GetJointAngle() * kRadToDeg : 0.f;
}
float HingeJoint2D::jointSpeed() const {
    return joint_ ? Revolute(joint_)->GetJointSpeed() * kRadToDeg : 0.f;
}

}  // namespace pw
