#pragma once
// What a contact handler is told, and the filter of overlap queries.
#include <string>

#include "platform/engine/Math.h"
#include "platform/physics/Layers.h"

namespace pw {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
    Vec2 point{0.f, 0.f};   // world metres
    Vec2 normal{0.f, 0.f};  // unit, pointing from the other collider towards this one
};

// One side of a contact, as seen by the components of one of the two objects. Valid only
// for the duration of the callback it is passed to.
struct Collision2D {
public:
    // The other collider, its object, tag and body (nullptr for a collider without a
    // Rigidbody2D).
    Collider2D* collider() const { return collider_; }
    GameObject& gameObject() const;
    Transform& transform() const;
    const std::string& otherTag() const;
    bool CompareTag(const char* tag) const;
    Rigidbody2D* rigidbody() const { return rigidbody_; }
    // This side's collider and body.
    Collider2D* otherCollider() const { return otherCollider_; }
    Rigidbody2D* otherRigidbody() const { return otherRigidbody_; }

    // 0 for a trigger, 1 or 2 for solid contacts.
    int contactCount() const { return contactCount_; }
    ContactPoint2D GetContact(int index) const { return {points_[index == 1 ? 1 : 0], normal_}; }
    // The mean of the contact points (the other collider's position for a trigger).
    Vec2 point() const { return contactCount_ == 2 ? (points_[0] + points_[1]) * 0.5f : points_[0]; }
    Vec2 normal() const { return normal_; }
    // Velocity of the other collider relative to this one at the contact, m/s, taken just
    // before the step resolved the contact (so an impact shows its full speed).
    Vec2 relativeVelocity() const { return relativeVelocity_; }

private:
    friend class PhysicsWorld;
    Collider2D* collider_ = nullptr;
    Collider2D* otherCollider_ = nullptr;
    Rigidbody2D* rigidbody_ = nullptr;
    Rigidbody2D* otherRigidbody_ = nullptr;
    Vec2 points_[2] = {{0.f, 0.f}, {0.f, 0.f}};
    Vec2 normal_{0.f, 0.f};
    Vec2 relativeVelocity_{0.f, 0.f};
    int contactCount_ = 0;
};

// Which colliders an overlap query reports. The default accepts every collider, triggers
// included.
struct ContactFilter2D {
    bool useLayerMask = false;
    int layerMask = kAllLayers;
    bool useTriggers = true;

    static ContactFilter2D NoFilter() { return {}; }
    ContactFilter2D& SetLayerMask(int mask) {
        useLayerMask = true;
        layerMask = mask;
        return *this;
    }
    bool Accepts(int layer, bool isTrigger) const {
        if (isTrigger && !useTriggers) return false;
        return !useLayerMask || (layerMask & Layers::MaskOf(layer)) != 0;
    }
};

}  // namespace pw
