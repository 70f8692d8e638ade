#pragma once
// Base of everything the scene draws in world space (sprites, particles, world texts), and
// the scene's list of them. A renderer is in the list while it is active and enabled;
// the list is drawn by sortingOrder, ties in the order the renderers were enabled.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"

namespace pw {

class Camera;
class RenderDevice;

class Renderer2D : public Component {
public:
    // Higher draws later (on top).
    int sortingOrder = 0;

    // Draws in world units: the device's transform is the camera's world map.
    virtual void Render(RenderDevice& device, const Camera& camera) = 0;
    // Before the scene's first drawn frame, between the device's BeginWarming and
    // EndWarming: draws into the device's caches what later frames will need (the pictures
    // of every turn of a wheel), so those frames only copy. Nothing by default.
    virtual void Warm(RenderDevice& /*device*/, const Camera& /*camera*/) {}

    // Registration with the scene's RenderList. Subclasses that override these call them.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderList;
    std::uint64_t enableSeq_ = 0;
};

class RenderList : public SceneSystem {
public:
    explicit RenderList(Scene& scene);

    void Add(Renderer2D* r);
    void Remove(Renderer2D* r);
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);

    // The first enabled camera, or nullptr.
    Camera* mainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
    // Sorts in place (sortingOrder, then enable order). No allocation.
    void Sort();
    const std::vector<Renderer2D*>& renderers() const { return renderers_; }
    // Set by the scene renderer once it has warmed the caches for this scene's renderers.
    bool warmed = false;
    // Wall time the scene renderer has spent warming this list's caches so far, seconds.
    double warmingSpent = 0.0;

private:
    std::vector<Renderer2D*> renderers_;
    std::vector<Camera*> cameras_;
    std::uint64_t seq_ = 0;
};

}  // namespace pw
