/*
 * Ties a collider to a Box2D fixture, either on the body of the nearest Rigidbody2D or on a static
 * body that the collider owns. Attach makes that choice and can be repeated: it moves, rebuilds or
 * keeps the fixture by comparing the current mapping with the baked one. Setters store their value
 * first and then touch the fixture if there is one, so values set earlier take effect when
 * CreateFixture runs. Enabling must come first, since it supplies the world that Attach uses.
 */
#include "platform/physics/Collider2D.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Box2DBridge.h"

namespace pw {

Collider2D::~Collider2D() = default;

Vec2 Collider2D::BodyMapping::Map(Vec2 local) const {
    // Scale, then rotation, then translation, the same order in which ComputeMapping composes each
    // level.
    return position + RotateDegrees(local * scale, rotation);
}

Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

Collider2D::BodyMapping Collider2D::ComputeMapping() const {
    // Composed from the local poses between this object and the body's object, so it stays
    // bit-identical while the body moves and only changes when the hierarchy below the body
    // does. The body's own world scale is applied last: a Box2D body has no scale.
    const Transform& self = transform();
    const Transform* bodyTransform = attachedBody_ ? &attachedBody_->transform() : &self;
    BodyMapping m;
    for (const Transform* t = &self; t && t != bodyTransform; t = t->parent()) {
        // Works outwards, placing the result so far inside the next object up. A child at (1, 0)
        // below an object at (0, 2) with scale 3 and no rotation ends up at (3, 2).
        m.position = t->localPosition() + RotateDegrees(m.position * t->localScale(), t->localRotation());
        m.rotation += t->localRotation();
        m.scale *= t->localScale();
    }
    // Without a Rigidbody2D the loop does not run, and the mapping is this object's world scale
    // alone; its position and rotation are carried by the static body.
    const Vec2 bodyScale = bodyTransform->lossyScale();
    m.position *= bodyScale;
    m.scale *= bodyScale;
    return m;
}

void Collider2D::CreateFixture(b2Body* body) {
    baked_ = ComputeMapping();
    // A local is enough for the shape, because Box2D clones it when it makes the fixture.
    ShapeStorage storage;
    b2FixtureDef def;
    def.shape = &BuildShape(baked_, storage);
    def.density = density_;
    def.friction = friction_;
    def.restitution = restitution_;
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body->CreateFixture(&def);
    // Adding or removing a fixture can make Box2D recompute the body's mass, so the Rigidbody2D
    // applies its own again.
    if (Rigidbody2D* rb = RigidbodyOf(body)) rb->ApplyMass();
}

void Collider2D::DestroyFixture() {
    if (!fixture_) return;
    // Read before the fixture is destroyed, as its mass still has to be updated afterwards.
    b2Body* body = fixture_->GetBody();
    body->DestroyFixture(fixture_);
    fixture_ = nullptr;
    if (Rigidbody2D* rb = RigidbodyOf(body)) rb->ApplyMass();
}

void Collider2D::DestroyOwnBody() {
    if (!ownBody_) return;
    world_->b2().DestroyBody(ownBody_);  // clears fixture_ through the goodbye listener
    ownBody_ = nullptr;
    fixture_ = nullptr;
}

void Collider2D::RebuildFixture() {
    // Lets the shape setters run before the collider is enabled, even from a derived constructor,
    // without reaching the virtual BuildShape.
    if (!fixture_) return;
    b2Body* body = fixture_->GetBody();
    DestroyFixture();
    CreateFixture(body);
}

void Collider2D::Attach() {
    Rigidbody2D* rb = FindRigidbody();
    if (rb) {
        if (ownBody_) DestroyOwnBody();
        // A Box2D fixture cannot change bodies, so one left on another body is dropped and made
        // anew.
        if (fixture_ && fixture_->GetBody() != rb->body_) DestroyFixture();
        attachedBody_ = rb;
        if (!rb->body_) return;  // the body adopts this collider when it is made
        if (!fixture_)
            CreateFixture(rb->body_);
        else if (!(ComputeMapping() == baked_))
            RebuildFixture();
        return;
    }
    // A fixture without an own body still sits on a former Rigidbody2D.
    if (fixture_ && !ownBody_) DestroyFixture();
    // Must be cleared before the mapping is computed below, since ComputeMapping measures relative
    // to the attached body.
    attachedBody_ = nullptr;
    const Vec2 p = transform().position();
    const float r = transform().rotation();
    if (!ownBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(p);
        def.angle = r * kDegToRad;
        ownBody_ = world_->b2().CreateBody(&def);
    } else {
        // OnDisable keeps the static body but switches it off, and the object may have moved since
        // then.
        ownBody_->SetEnabled(true);
        ownBody_->SetTransform(ToB2(p), r * kDegToRad);
    }
    syncedPosition_ = p;
    syncedRotation_ = r;
    if (!fixture_)
        CreateFixture(ownBody_);
    else if (!(ComputeMapping() == baked_))
        RebuildFixture();
}

void Collider2D::OnEnable() {
    if (!world_) world_ = &scene().GetSystem<PhysicsWorld>();
    registered_ = true;
    world_->AddCollider(this);
    Attach();
}

void Collider2D::OnDisable() {
    ++generation_;
    if (!world_ || !registered_) return;
    registered_ = false;
    world_->RemoveCollider(this);
    if (ownBody_) {
        ownBody_->SetEnabled(false);  // kept for the next enable
        return;
    }
    // When the body's object goes inactive too (a pooled object returned whole), the
    // fixture stays on the switched-off body and comes back with it. Otherwise the body
    // lives on and must lose this shape.
    if (fixture_ && attachedBody_ && attachedBody_->gameObject().activeInHierarchy()) DestroyFixture();
}

void Collider2D::OnDestroy() {
    if (!world_) return;
    // Destroying the static body takes its fixture along, so only a fixture on a Rigidbody2D's
    // body is removed by itself.
    if (ownBody_)
        DestroyOwnBody();
    else
        DestroyFixture();
    attachedBody_ = nullptr;
}

void Collider2D::ShapeChanged() {
    RebuildFixture();
}

void Collider2D::Refresh() {
    if (!registered_) return;
    Attach();
    // Attach keeps a fixture whose mapping is unchanged, but a layer change needs a new one: it
    // starts without contacts, so each pair is filtered again.
    RebuildFixture();
}

void Collider2D::setIsTrigger(bool value) {
    isTrigger_ = value;
    if (fixture_) fixture_->SetSensor(value);
}

void Collider2D::setDensity(float value) {
    density_ = value < 0.f ? 0.f : value;
    if (!fixture_) return;
    fixture_->SetDensity(density_);
    b2Body* body = fixture_->GetBody();
    // Box2D does not update the body's mass when a fixture's density changes.
    body->ResetMassData();
    if (Rigidbody2D* rb = RigidbodyOf(body)) rb->ApplyMass();
}

void Collider2D::setFriction(float value) {
    friction_ = value < 0.f ? 0.f : value;
    if (fixture_) fixture_->SetFriction(friction_);
}

void Collider2D::setRestitution(float value) {
    restitution_ = value < 0.f ? 0.f : value;
    if (fixture_) fixture_->SetRestitution(restitution_);
}

void Collider2D::setOffset(Vec2 value) {
    offset_ = value;
    ShapeChanged();
}

bool Collider2D::isSimulated() const {
    // A fixture alone proves nothing, as it can stay on a body that has been switched off.
    return registered_ && fixture_ && fixture_->GetBody()->IsEnabled();
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    return isSimulated() && fixture_->TestPoint(ToB2(worldPoint));
}

bool Collider2D::GetBounds(Vec2& lower, Vec2& upper) const {
    // A disabled body has no broad-phase proxies, so there would be no box to read. The outputs
    // are left untouched in that case.
    if (!isSimulated()) return false;
    const b2AABB& box = fixture_->GetAABB(0);
    lower = FromB2(box.lowerBound);
    upper = FromB2(box.upperBound);
    return true;
}

}  // namespace pw
