#include "platform/physics/PhysicsTapRouter.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace pw {

bool PhysicsTapRouter::HandlePointer(const PointerEvent& e) {
    if (e.type != PointerEvent::Type::Down || !screenToWorld_) return false;
    PhysicsWorld* world = Physics2D::world();
    if (!world) return false;
    Collider2D* hits[kMaxTargets];
    const int n = world->OverlapPointAll(screenToWorld_(e.screen), layerMask_, hits, kMaxTargets);
    if (n == 0) return false;
    // Every object under the tap is told once, the collider's object before its body's.
    GameObject* targets[2 * kMaxTargets];
    int count = 0;
    auto add = [&](GameObject* go) {
        for (int i = 0; i < count; ++i)
            if (targets[i] == go) return;
        targets[count++] = go;
    };
    for (int i = 0; i < n; ++i) {
        add(&hits[i]->gameObject());
        if (Rigidbody2D* rb = hits[i]->attachedRigidbody()) add(&rb->gameObject());
    }
    for (int t = 0; t < count; ++t) {
        const auto& components = targets[t]->components();
        for (size_t i = 0; i < components.size(); ++i) {
            // A handler may switch other targets off (return them to the pool).
            Component* c = components[i].get();
            if (c->isActiveAndEnabled()) c->OnMouseDown();
        }
    }
    return true;
}

}  // namespace pw
