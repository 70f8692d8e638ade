#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/Box2DBridge.h"

namespace pw {
namespace {

// Body angles are folded back into ±pi once they pass this many radians, so a wheel that
// turns for hours keeps a precise angle (and the transform a precise rotation).
constexpr float kAngleFoldLimit = 20.f * b2_pi;

// The item stores its own place in the list, with a negative index meaning it is not listed.
// Adding it twice therefore does nothing, and removal needs no search.
template <class T>
void AddIndexed(std::vector<T*>& list, T* item) {
    int& index = PhysicsAccess::activeIndex(*item);
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(item);
}

// Fills the gap with the last item: removing A from [A, B, C] leaves [C, B] with C at index 0.
// List order is therefore not kept, and removing an item during a walk over the list would make
// the walk miss one.
template <class T>
void RemoveIndexed(std::vector<T*>& list, T* item) {
    int& index = PhysicsAccess::activeIndex(*item);
    const int i = index;
    if (i < 0) return;
    T* last = list.back();
    list[static_cast<size_t>(i)] = last;
    PhysicsAccess::activeIndex(*last) = i;
    list.pop_back();
    // Must come last: when the item is itself the last one, the line that updates the moved item
    // has just written i back into it.
    index = -1;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(b2Vec2(0.f, -9.81f))) {
    impl_->world.SetContactListener(&impl_->recorder);
    impl_->world.SetContactFilter(&impl_->filter);
    impl_->world.SetDestructionListener(&impl_->goodbye);
    // High-water marks for a busy field; the lists only grow past them, never per frame.
    bodies_.reserve(1024);
    colliders_.reserve(1024);
    joints_.reserve(16);
    scratch_.reserve(64);
    kinematicMoves_.reserve(64);
    impl_->recorder.records.reserve(2048);
    impl_->recorder.begun.reserve(512);
}

PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::continuousPhysics() const {
    return impl_->world.GetContinuousPhysics();
}
void PhysicsWorld::setContinuousPhysics(bool on) {
    impl_->world.SetContinuousPhysics(on);
}

b2World& PhysicsWorld::b2() const {
    return impl_->world;
}

Vec2 PhysicsWorld::gravity() const {
    return FromB2(impl_->world.GetGravity());
}
void PhysicsWorld::setGravity(Vec2 g) {
    impl_->world.SetGravity(ToB2(g));
}
int PhysicsWorld::bodyCount() const {
    return impl_->world.GetBodyCount();
}
int PhysicsWorld::contactCount() const {
    return impl_->world.GetContactCount();
}
bool PhysicsWorld::isLocked() const {
    return impl_->world.IsLocked();
}

// Made on first request and then shared. A default b2BodyDef gives a static body at the origin,
// and it gets no fixture, so nothing collides with it.
b2Body* PhysicsWorld::groundBody() {
    if (!impl_->ground) {
        b2BodyDef def;
        impl_->ground = impl_->world.CreateBody(&def);
    }
    return impl_->ground;
}

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
    AddIndexed(bodies_, rb);
}
void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    RemoveIndexed(bodies_, rb);
}
void PhysicsWorld::AddCollider(Collider2D* c) {
    AddIndexed(colliders_, c);
}
void PhysicsWorld::RemoveCollider(Collider2D* c) {
    RemoveIndexed(colliders_, c);
}

void PhysicsWorld::AddJoint(HingeJoint2D* j) {
    joints_.push_back(j);
}

// Removes the first match only, and AddJoint does not look for duplicates, so each joint must be
// added once.
void PhysicsWorld::RemoveJoint(HingeJoint2D* j) {
    for (size_t i = 0; i < joints_.size(); ++i)
        if (joints_[i] == j) {
            joints_[i] = joints_.back();
            joints_.pop_back();
            return;
        }
}

// Rigidbody2D::OnDestroy calls this before it destroys the Box2D body, while the joints attached
// to it still exist. Clearing wanted_ keeps RetryJoints from making the joint again.
void PhysicsWorld::ForgetBody(Rigidbody2D* rb) {
    // A joint whose connected body goes away stops rather than silently hinging to the world.
    for (HingeJoint2D* j : joints_)
        if (j->connectedBody_ == rb) {
            j->DestroyJoint();
            j->connectedBody_ = nullptr;
            j->wanted_ = false;
        }
}

void PhysicsWorld::RetryJoints(bool fromStep) {
    for (HingeJoint2D* j : joints_)
        if (j->wanted_ && !j->joint_) j->TryCreate(fromStep);
}

void PhysicsWorld::FixedStep(float dt) {
    // Refuses zero, negative and NaN steps; SyncBeforeStep divides by dt.
    if (!(dt > 0.f)) return;
    RetryJoints(true);
    SyncBeforeStep(dt);
    // Emptied right before the step, because BeginContact appends to both lists during it and
    // CollectStays and Dispatch then read them. Clearing keeps the reserved memory.
    impl_->recorder.records.clear();
    impl_->recorder.begun.clear();
    impl_->world.Step(dt, velocityIterations_, positionIterations_);
    // Comes before Dispatch, so contact handlers already see the transforms where this step left
    // them.
    SyncAfterStep();
    CollectStays();
    Dispatch();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    kinematicMoves_.clear();
    for (Rigidbody2D* rb : bodies_) {
        const Transform& t = rb->transform();
        const Vec2 p = t.position();
        const float r = t.rotation();
        // Exact comparison works because the synced values are copies of what the transform itself
        // returned; an untouched transform compares equal.
        const bool moved = p != rb->syncedPosition_ || r != rb->syncedRotation_;
        if (!moved && !rb->hasMovePosition_ && !rb->hasMoveRotation_) continue;
        b2Body* body = rb->body_;
        // The script's change is applied as a difference, so the transform's unfolded
        // degrees and the body's radians never have to agree exactly.
        b2Vec2 target = body->GetPosition() + ToB2(p - rb->syncedPosition_);
        float targetAngle = body->GetAngle() + (r - rb->syncedRotation_) * kDegToRad;
        // An explicit move request replaces the transform's change, separately for position and
        // angle, so one can come from MovePosition and the other from the transform.
        if (rb->hasMovePosition_) target = ToB2(rb->movePosition_);
        if (rb->hasMoveRotation_) targetAngle = rb->moveRotation_ * kDegToRad;
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        rb->syncedPosition_ = p;
        rb->syncedRotation_ = r;
        if (rb->bodyType_ == RigidbodyType2D::Kinematic) {
            // Travel there during this step, so whatever is in the way is pushed.
            const b2Vec2 v = body->GetLinearVelocity();
            const float w = body->GetAngularVelocity();
            // Saves the body's own velocity for SyncAfterStep. Example: at 1 m/s, with 0.1 m to go
            // and dt 0.02, the body gets 1 + 50 * 0.1 = 6 m/s for this step and ends 0.12 m
            // further on: the requested move plus its own motion.
            kinematicMoves_.push_back({rb, FromB2(v), w});
            body->SetLinearVelocity(v + (1.f / dt) * (target - body->GetPosition()));
            body->SetAngularVelocity(w + (targetAngle - body->GetAngle()) / dt);
            body->SetAwake(true);
        } else {
            // Placed at once, without pushing what lies between. SetTransform does not wake a
            // body, and one left asleep would hang in its new place.
            body->SetTransform(target, targetAngle);
            body->SetAwake(true);
        }
    }
    for (Collider2D* c : colliders_) {
        if (!c->fixture_) continue;
        // A collider with a body of its own has no Rigidbody2D in bodies_ to carry it, so its pose
        // is pushed here.
        if (c->ownBody_) {
            const Transform& t = c->transform();
            const Vec2 p = t.position();
            const float r = t.rotation();
            if (p != c->syncedPosition_ || r != c->syncedRotation_) {
                c->ownBody_->SetTransform(ToB2(p), r * kDegToRad);
                c->syncedPosition_ = p;
                c->syncedRotation_ = r;
            }
        }
        // Rebuilding is kept for colliders whose mapping differs from the baked one; the rest cost
        // one comparison per step.
        if (!(c->ComputeMapping() == c->baked_)) c->RebuildFixture();
    }
}

void PhysicsWorld::SyncAfterStep() {
    for (const KinematicMove& m : kinematicMoves_) {
        if (!m.body->body_) continue;
        // Without this the travel speed would last beyond the step and carry the body past its
        // target.
        m.body->body_->SetLinearVelocity(ToB2(m.velocity));
        m.body->body_->SetAngularVelocity(m.angularVelocity);
    }
    kinematicMoves_.clear();
    for (Rigidbody2D* rb : bodies_) {
        if (rb->bodyType_ == RigidbodyType2D::Static) continue;
        b2Body* body = rb->body_;
        if (!body->IsAwake()) continue;  // asleep: its pose has not changed
        const b2Vec2 p = body->GetPosition();
        float angle = body->GetAngle();
        // The limit is ten full turns. At 63 rad the remainder is 63 - 10 * 2pi, about 0.168 rad,
        // so the transform then reads about 9.6 degrees; the body faces the same way as before.
        if (std::fabs(angle) > kAngleFoldLimit) {
            angle = std::remainder(angle, 2.f * b2_pi);
            body->SetTransform(p, angle);
        }
        Transform& t = rb->transform();
        t.setPosition(FromB2(p));
        t.setRotation(angle * kRadToDeg);
        // Read back from the transform rather than taken from p, so that rounding in the transform
        // is not mistaken for a script's move at the next step.
        rb->syncedPosition_ = t.position();
        rb->syncedRotation_ = t.rotation();
    }
}

}  // namespace pw
