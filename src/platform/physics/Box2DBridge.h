#pragma once
// Internal to the physics area: Box2D types, unit conversions and the world's private
// state. Never included by a header that game code sees.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace pw {

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

inline Vec2 RotateDegrees(Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Room for whichever shape a collider builds.
struct ShapeStorage {
    b2PolygonShape polygon;
    b2CircleShape circle;
};

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
inline Rigidbody2D* RigidbodyOf(b2Body* b) {
    return reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
}

// The private state of the components, for the world's listeners.
struct PhysicsAccess {
    static b2Fixture*& fixture(Collider2D& c) { return c.fixture_; }
    static uint32_t generation(const Collider2D& c) { return c.generation_; }
    static Rigidbody2D* attachedBody(const Collider2D& c) { return c.attachedBody_; }
    static uint32_t generation(const Rigidbody2D& rb) { return rb.generation_; }
    static b2Joint*& joint(HingeJoint2D& j) { return j.joint_; }
    static int& activeIndex(Rigidbody2D& rb) { return rb.activeIndex_; }
    static int& activeIndex(Collider2D& c) { return c.activeIndex_; }
};

// Two colliders that met, recorded while the world was locked and dispatched after.
struct ContactRecord {
    enum class Kind : uint8_t { Enter, Trigger, Stay, Dropped };
    Collider2D* colliderA;
    Collider2D* colliderB;
    Rigidbody2D* bodyA;
    Rigidbody2D* bodyB;
    uint32_t generationA;
    uint32_t generationB;
    uint32_t bodyGenerationA;
    uint32_t bodyGenerationB;
    Vec2 points[2];
    Vec2 normal;  // from A towards B
    Vec2 velocityA;
    Vec2 velocityB;
    int pointCount;
    Kind kind;
};

struct BegunContact {
    const b2Contact* contact;
    uint32_t record;
};

class ContactRecorder final : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    std::vector<ContactRecord> records;
    std::vector<BegunContact> begun;
};

class LayerContactFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

class GoodbyeListener final : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};

// Fills a record from a contact of the world (both fixtures belong to colliders).
void FillRecord(ContactRecord& r, b2Contact* contact, ContactRecord::Kind kind);

struct PhysicsWorld::Impl {
    explicit Impl(const b2Vec2& g) : world(g) {}
    b2World world;
    ContactRecorder recorder;
    LayerContactFilter filter;
    GoodbyeListener goodbye;
    b2Body* ground = nullptr;
};

}  // namespace pw
