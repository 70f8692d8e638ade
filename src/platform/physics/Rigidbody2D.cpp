/*
 * Wraps one Box2D body for a game object, keeping the settings in its own fields so that they can
 * be set before the body exists. The first OnEnable creates the body from those fields; later
 * disabling and enabling only switches it off and on, and OnDestroy frees it. Setters store the
 * value and pass it on if there is a body. MovePosition and MoveRotation only leave requests,
 * which PhysicsWorld carries out at its next step. Angles are degrees outside and radians in
 * Box2D.
 */
#include "platform/physics/Rigidbody2D.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Box2DBridge.h"
#include "platform/services/Log.h"

namespace pw {
namespace {

b2BodyType BodyTypeToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

// Needs world_ to be set. Colliders are gathered before ApplyMass, because the centre and inertia
// it scales come from their fixtures. The user data leads from the Box2D body back to this
// component.
void Rigidbody2D::CreateBody() {
    b2BodyDef def;
    def.type = BodyTypeToB2(bodyType_);
    def.position = ToB2(transform().position());
    def.angle = transform().rotation() * kDegToRad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = fixedRotation_;
    def.bullet = bullet_;
    def.allowSleep = sleepingAllowed_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->b2().CreateBody(&def);
    AdoptColliders();
    ApplyMass();
}

void Rigidbody2D::AdoptColliders() {
    // Colliders enabled before the body existed (earlier on this object, or added before
    // this component) wait for it or hold a static body of their own; gather them now.
    auto& found = world_->scratchColliders();
    // The buffer belongs to the world and is shared, so it is emptied before use, and again
    // afterwards to leave no pointers behind.
    found.clear();
    gameObject().GetComponentsInChildren<Collider2D>(found);
    // The search also finds colliders of child objects that have a nearer body of their own; the
    // FindRigidbody test leaves those alone.
    for (Collider2D* c : found)
        if (c->registered_ && c->FindRigidbody() == this) c->Attach();
    found.clear();
}

void Rigidbody2D::OnEnable() {
    if (!world_) world_ = &scene().GetSystem<PhysicsWorld>();
    const Vec2 p = transform().position();
    const float r = transform().rotation();
    if (!body_) {
        CreateBody();
    } else {
        // A pooled body comes back where its object was placed, at rest.
        body_->SetEnabled(true);
        body_->SetTransform(ToB2(p), r * kDegToRad);
        body_->SetLinearVelocity(b2Vec2_zero);
        body_->SetAngularVelocity(0.f);
        body_->SetAwake(true);
    }
    // Makes the current pose the agreed one, so the next step does not take the placement for a
    // script's move. Move requests left from before are dropped.
    syncedPosition_ = p;
    syncedRotation_ = r;
    hasMovePosition_ = hasMoveRotation_ = false;
    pendingVelocity_ = {0.f, 0.f};
    pendingAngularVelocity_ = 0.f;
    world_->AddBody(this);
    // Comes last, when this body is ready: joints that were waiting for it can now be made.
    world_->RetryJoints();
}

// The Box2D body is kept for the next OnEnable. Disabling it removes its fixtures from the broad
// phase and destroys its contacts, which Box2D forbids while the world is stepping.
void Rigidbody2D::OnDisable() {
    ++generation_;
    if (!world_) return;
    if (body_) body_->SetEnabled(false);
    world_->RemoveBody(this);
}

void Rigidbody2D::OnDestroy() {
    if (!world_ || !body_) return;
    // Must precede DestroyBody, which would free the joints that ForgetBody still has to take
    // down.
    world_->ForgetBody(this);
    world_->b2().DestroyBody(body_);  // its fixtures and joints say goodbye to their components
    body_ = nullptr;
}

// Replaces the mass Box2D derived from the densities with mass_, keeping the centre and scaling
// the inertia to match. It does nothing for automatic mass or for bodies that are not dynamic.
// Whatever makes Box2D recompute the mass must be followed by this call, or the chosen mass is
// lost.
void Rigidbody2D::ApplyMass() {
    if (!body_ || useAutoMass_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    b2MassData md;
    body_->GetMassData(&md);  // from the densities; inertia about the body origin
    const float c2 = b2Dot(md.center, md.center);
    if (md.mass > 0.f) {
        // Inertia is moved to the centre of mass, scaled, and moved back. Example: mass 2, centre
        // 1 m from the origin, I = 3 gives 3 - 2 * 1 = 1 about the centre; for mass 4 the result
        // is 1 * (4 / 2) + 4 * 1 = 6.
        const float aboutCentre = md.I - md.mass * c2;
        md.I = aboutCentre * (mass_ / md.mass) + mass_ * c2;
    } else {
        // No fixture gives any mass, so there is no inertia to scale. With zero inertia Box2D lets
        // the body move but torques do not turn it.
        md.center.SetZero();
        md.I = 0.f;
    }
    md.mass = mass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    if (!body_) return;
    body_->SetType(BodyTypeToB2(type));
    // SetType has just recomputed the mass from the densities.
    ApplyMass();
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::setDrag(float drag) {
    drag_ = drag < 0.f ? 0.f : drag;
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::setAngularDrag(float drag) {
    angularDrag_ = drag < 0.f ? 0.f : drag;
    if (body_) body_->SetAngularDamping(angularDrag_);
}

// With a body this is the mass Box2D uses, which is 0 for static and kinematic bodies whatever
// mass_ holds. Before that, an automatic mass is not known yet and reads 0.
float Rigidbody2D::mass() const {
    if (body_) return body_->GetMass();
    return useAutoMass_ ? 0.f : mass_;
}

void Rigidbody2D::setMass(float kilograms) {
    // The negated test refuses NaN as well as zero and negative values; the old mass stays in
    // force.
    if (!(kilograms > 0.f)) {
        Log::Error("Rigidbody2D.mass must be positive, got " + std::to_string(kilograms));
        return;
    }
    mass_ = kilograms;
    useAutoMass_ = false;
    ApplyMass();
}

void Rigidbody2D::setUseAutoMass(bool value) {
    if (useAutoMass_ == value) return;
    useAutoMass_ = value;
    if (!body_) return;
    // Serves both directions: it restores the mass from the densities, and ApplyMass then
    // overrides it only if automatic mass was switched off.
    body_->ResetMassData();
    ApplyMass();
}

void Rigidbody2D::setFixedRotation(bool value) {
    fixedRotation_ = value;
    if (!body_) return;
    body_->SetFixedRotation(value);
    // A change of this flag makes Box2D recompute the mass data, so the chosen mass is put back.
    ApplyMass();
}

void Rigidbody2D::setBullet(bool value) {
    bullet_ = value;
    if (body_) body_->SetBullet(value);
}

void Rigidbody2D::setSleepingAllowed(bool value) {
    sleepingAllowed_ = value;
    if (body_) body_->SetSleepingAllowed(value);
}

Vec2 Rigidbody2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (isSimulated())
        body_->SetLinearVelocity(ToB2(v));
    else
        pendingVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (isSimulated())
        body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
    else
        pendingAngularVelocity_ = degreesPerSecond;
}

// Reads the body, so a transform changed by a script shows here only after it has been pushed to
// the body.
Vec2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : transform().position();
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRadToDeg : transform().rotation();
}

// An impulse changes the velocity at once, while a force acts over the next step. The final true
// wakes a sleeping body, which would otherwise ignore the call. Without a simulated body the call
// is dropped, not saved.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!isSimulated()) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

// Away from the centre of mass the push also turns the body.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (!isSimulated()) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

// Torque goes to Box2D unconverted, unlike angular velocity, which is given in degrees.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!isSimulated()) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

// Nothing moves until the next step, and of several calls before it the last one wins.
// SyncBeforeStep makes a kinematic body travel there and places other types directly.
void Rigidbody2D::MovePosition(Vec2 worldPosition) {
    hasMovePosition_ = true;
    movePosition_ = worldPosition;
}

void Rigidbody2D::MoveRotation(float worldDegrees) {
    hasMoveRotation_ = true;
    moveRotation_ = worldDegrees;
}

bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (isSimulated()) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    if (isSimulated()) body_->SetAwake(false);
}

// A pooled body still exists while its object is off, so testing the pointer alone is not enough
// to know that it takes part.
bool Rigidbody2D::isSimulated() const {
    return body_ && body_->IsEnabled();
}

}  // namespace pw
