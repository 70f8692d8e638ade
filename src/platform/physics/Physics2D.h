#pragma once
// Static access to the physics of the active scene, and the layer collision matrix shared
// by every world.
#include "platform/engine/Math.h"
#include "platform/physics/Collision2D.h"

namespace pw {

class Collider2D;
class PhysicsWorld;

class Physics2D {
public:
    // The active scene's world (made on first use), or nullptr without an engine or scene.
    static PhysicsWorld* world();

    static Vec2 gravity();
    static void setGravity(Vec2 g);

    // See PhysicsWorld; a collider is asked in its own scene's world. All return 0 or
    // nullptr when there is no world. Results go into caller-owned buffers; nothing is
    // allocated.
    static int OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter,
                               Collider2D** results, int capacity);
    static int OverlapCircle(Vec2 center, float radius, int layerMask, Collider2D** results, int capacity);
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    static int OverlapPointAll(Vec2 point, int layerMask, Collider2D** results, int capacity);

    // Colliders on layers a and b never touch each other. Applies to pairs that meet after
    // the call; existing contacts are re-filtered at a collider's Refresh.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Every pair of layers collides again (tests).
    static void ResetLayerCollisions();
};

}  // namespace pw
