/*
 * Static entry points that pass physics calls to the active scene's PhysicsWorld and give a
 * neutral answer when there is none. The layer collision matrix is kept here instead, shared by
 * the whole process, so it outlives a scene until it is reset.
 */
#include "platform/physics/Physics2D.h"

#include <array>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace pw {
namespace {

// Bit b of row a set: layers a and b do not collide. Kept symmetric.
std::array<uint32_t, Layers::kCount> ignoredPairs{};

bool ValidLayer(int layer) {
    // Guards both the row index and the shift, which would be undefined for a layer outside 0..31.
    return layer >= 0 && layer < Layers::kCount;
}

}  // namespace

PhysicsWorld* Physics2D::world() {
    Engine* engine = Engine::Instance();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    // GetSystem returns a reference, so the result is null only without an engine or an active
    // scene.
    return scene ? &scene->GetSystem<PhysicsWorld>() : nullptr;
}

Vec2 Physics2D::gravity() {
    PhysicsWorld* w = world();
    return w ? w->gravity() : Vec2{0.f, -9.81f};
}

void Physics2D::setGravity(Vec2 g) {
    // Without a world the value is dropped, not kept for a later scene.
    if (PhysicsWorld* w = world()) w->setGravity(g);
}

int Physics2D::OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter,
                               Collider2D** results, int capacity) {
    if (!collider) return 0;
    // Uses the collider's own scene, which need not be the active one, and finds nothing if that
    // scene has no physics world.
    PhysicsWorld* w = collider->scene().FindSystem<PhysicsWorld>();
    return w ? w->OverlapCollider(collider, filter, results, capacity) : 0;
}

int Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask, Collider2D** results, int capacity) {
    PhysicsWorld* w = world();
    return w ? w->OverlapCircle(center, radius, layerMask, results, capacity) : 0;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    PhysicsWorld* w = world();
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

int Physics2D::OverlapPointAll(Vec2 point, int layerMask, Collider2D** results, int capacity) {
    PhysicsWorld* w = world();
    return w ? w->OverlapPointAll(point, layerMask, results, capacity) : 0;
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    const uint32_t bitA = 1u << static_cast<unsigned>(layerA);
    const uint32_t bitB = 1u << static_cast<unsigned>(layerB);
    auto& rowA = ignoredPairs[static_cast<size_t>(layerA)];
    auto& rowB = ignoredPairs[static_cast<size_t>(layerB)];
    // Both rows change together so that either order of the pair gives the same answer. Ignoring
    // layers 3 and 5 sets bit 5 (32) in row 3 and bit 3 (8) in row 5; for a layer paired with
    // itself both writes hit the same bit.
    if (ignore) {
        rowA |= bitB;
        rowB |= bitA;
    } else {
        rowA &= ~bitB;
        rowB &= ~bitA;
    }
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    // A pair with an invalid layer counts as not ignored, matching IgnoreLayerCollision, which
    // stores nothing for it.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (ignoredPairs[static_cast<size_t>(layerA)] >> static_cast<unsigned>(layerB)) & 1u;
}

void Physics2D::ResetLayerCollisions() {
    ignoredPairs.fill(0);
}

}  // namespace pw
