// Contacts: recorded while Box2D steps, dispatched to components after the step.
#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/physics/Box2DBridge.h"
#include "platform/physics/Physics2D.h"

namespace pw {
namespace {

Vec2 Centre(b2Fixture* f) {
    const b2AABB& box = f->GetAABB(0);
    return FromB2(box.GetCenter());
}

// The collider (and its body, as it was when the contact was recorded) can still take part.
// Every way out of the simulation - the component or its object switched off, the object
// returned to the pool (and maybe taken again) - runs OnDisable, which bumps the
// generation; a collider moved to another body shows in attachedBody. So the check needs no
// walk up the hierarchy, and a matching generation also means the object is still active.
bool StillLive(const Collider2D* c, uint32_t generation, const Rigidbody2D* rb, uint32_t bodyGeneration) {
    if (PhysicsAccess::generation(*c) != generation || PhysicsAccess::attachedBody(*c) != rb) return false;
    return !rb || PhysicsAccess::generation(*rb) == bodyGeneration;
}

bool PairLive(const ContactRecord& r) {
    return StillLive(r.colliderA, r.generationA, r.bodyA, r.bodyGenerationA) &&
           StillLive(r.colliderB, r.generationB, r.bodyB, r.bodyGenerationB);
}

// Calls the hook on each enabled component of `target` while the pair is still live.
// `target` is the object of one of the pair's live colliders or bodies, so it is active.
bool Deliver(GameObject& target, const Collision2D& collision, const ContactRecord& r) {
    const auto& components = target.components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (!PairLive(r)) return false;
        Component* c = components[i].get();
        if (!c->enabled()) continue;
        switch (r.kind) {
            case ContactRecord::Kind::Enter:
                c->OnCollisionEnter2D(collision);
                break;
            case ContactRecord::Kind::Trigger:
                c->OnTriggerEnter2D(collision);
                break;
            case ContactRecord::Kind::Stay:
                c->OnCollisionStay2D(collision);
                break;
            case ContactRecord::Kind::Dropped:
                return false;
        }
    }
    return true;
}

}  // namespace

void FillRecord(ContactRecord& r, b2Contact* contact, ContactRecord::Kind kind) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    r.colliderA = ColliderOf(fa);
    r.colliderB = ColliderOf(fb);
    r.bodyA = PhysicsAccess::attachedBody(*r.colliderA);
    r.bodyB = PhysicsAccess::attachedBody(*r.colliderB);
    r.generationA = PhysicsAccess::generation(*r.colliderA);
    r.generationB = PhysicsAccess::generation(*r.colliderB);
    r.bodyGenerationA = r.bodyA ? PhysicsAccess::generation(*r.bodyA) : 0;
    r.bodyGenerationB = r.bodyB ? PhysicsAccess::generation(*r.bodyB) : 0;
    r.kind = kind;
    Vec2 at;
    if (kind == ContactRecord::Kind::Trigger) {
        // A sensor has no manifold: each side is told where the other collider is.
        r.pointCount = 0;
        r.points[0] = Centre(fa);
        r.points[1] = Centre(fb);
        r.normal = {0.f, 0.f};
        at = 0.5f * (r.points[0] + r.points[1]);
    } else {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        r.pointCount = contact->GetManifold()->pointCount;
        r.points[0] = FromB2(wm.points[0]);
        r.points[1] = FromB2(wm.points[1]);
        r.normal = FromB2(wm.normal);
        at = r.pointCount == 2 ? 0.5f * (r.points[0] + r.points[1]) : r.points[0];
    }
    r.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(ToB2(at)));
    r.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(ToB2(at)));
}

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!ColliderOf(fa) || !ColliderOf(fb)) return;
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    begun.push_back({contact, static_cast<uint32_t>(records.size())});
    records.emplace_back();
    FillRecord(records.back(), contact, trigger ? ContactRecord::Kind::Trigger : ContactRecord::Kind::Enter);
}

bool LayerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    const Collider2D* ca = ColliderOf(a);
    const Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return true;
    return !Physics2D::GetIgnoreLayerCollision(ca->gameObject().layer(), cb->gameObject().layer());
}

void GoodbyeListener::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer))
        PhysicsAccess::joint(*j) = nullptr;
}

void GoodbyeListener::SayGoodbye(b2Fixture* fixture) {
    if (Collider2D* c = ColliderOf(fixture)) PhysicsAccess::fixture(*c) = nullptr;
}

void PhysicsWorld::CollectStays() {
    auto& rec = impl_->recorder;
    auto byContact = [](const BegunContact& x, const BegunContact& y) {
        return x.contact < y.contact || (x.contact == y.contact && x.record < y.record);
    };
    std::sort(rec.begun.begin(), rec.begun.end(), byContact);
    // A contact can begin twice in one step (touch, part in a sub-step, touch again): once
    // is enough, since handlers count contact starts.
    for (size_t i = 1; i < rec.begun.size(); ++i)
        if (rec.begun[i].contact == rec.begun[i - 1].contact)
            rec.records[rec.begun[i].record].kind = ContactRecord::Kind::Dropped;

    for (b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) continue;
        if (!fa->GetBody()->IsAwake() && !fb->GetBody()->IsAwake()) continue;
        if (!ColliderOf(fa) || !ColliderOf(fb)) continue;
        const BegunContact key{c, 0};
        auto it = std::lower_bound(rec.begun.begin(), rec.begun.end(), key, byContact);
        if (it != rec.begun.end() && it->contact == c) continue;  // began in this step
        rec.records.emplace_back();
        FillRecord(rec.records.back(), c, ContactRecord::Kind::Stay);
    }
}

void PhysicsWorld::Dispatch() {
    // Handlers cannot step the world, so the list is fixed while it is walked; contacts
    // themselves may be destroyed meanwhile, which is why records hold no Box2D pointers.
    const auto& records = impl_->recorder.records;
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
        const ContactRecord& r = records[i];
        if (r.kind == ContactRecord::Kind::Dropped) continue;
        for (int side = 0; side < 2; ++side) {
            if (!PairLive(r)) break;
            const bool a = side == 0;
            Collision2D col;
            col.collider_ = a ? r.colliderB : r.colliderA;
            col.otherCollider_ = a ? r.colliderA : r.colliderB;
            col.rigidbody_ = a ? r.bodyB : r.bodyA;
            col.otherRigidbody_ = a ? r.bodyA : r.bodyB;
            col.contactCount_ = r.pointCount;
            if (r.pointCount == 0) {
                col.points_[0] = a ? r.points[1] : r.points[0];
            } else {
                col.points_[0] = r.points[0];
                col.points_[1] = r.points[1];
            }
            col.normal_ = a ? -r.normal : r.normal;
            col.relativeVelocity_ = a ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
            Collider2D* self = col.otherCollider_;
            Rigidbody2D* body = col.otherRigidbody_;
            if (!Deliver(self->gameObject(), col, r)) break;
            if (body && &body->gameObject() != &self->gameObject() && !Deliver(body->gameObject(), col, r))
                break;
        }
    }
}

}  // namespace pw
