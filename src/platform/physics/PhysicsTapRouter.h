#pragma once
// Turns a pointer going down on the play field into OnMouseDown on the components of the
// objects whose colliders are under it (and their bodies' objects). Registered with the
// engine at the lowest priority, so the interface sees every tap first.
#include <functional>
#include <utility>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/physics/Layers.h"

namespace pw {

class PhysicsTapRouter : public InputHandler {
public:
    static constexpr int kPriority = -1000;
    // At most this many colliders under one tap are told.
    static constexpr int kMaxTargets = 8;

    using ScreenToWorld = std::function<Vec2(Vec2 screen)>;
    explicit PhysicsTapRouter(ScreenToWorld screenToWorld = {}) : screenToWorld_(std::move(screenToWorld)) {}

    // The camera's mapping from window pixels to world metres.
    void setScreenToWorld(ScreenToWorld f) { screenToWorld_ = std::move(f); }
    // Layers that can be tapped; "Ignore Raycast" is left out by default.
    int layerMask() const { return layerMask_; }
    void setLayerMask(int mask) { layerMask_ = mask; }

    // Takes the event when a collider was hit.
    bool HandlePointer(const PointerEvent& e) override;

private:
    ScreenToWorld screenToWorld_;
    int layerMask_ = kAllLayers & ~Layers::MaskOf(Layers::kIgnoreRaycast);
};

}  // namespace pw
