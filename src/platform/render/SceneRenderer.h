#pragma once
// Draws a frame of the active scene: the main camera's background, every world renderer
// by sortingOrder (ties in enable order), then the overlays (the interface) from the lowest
// priority up, then presents. Nothing here allocates per frame.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/RenderDevice.h"

namespace pw {

class RenderDevice;

class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    // Canvas pixels; the device's transform is the identity.
    virtual void DrawOverlay(RenderDevice& device) = 0;
};

class SceneRenderer : public FrameDrawer {
public:
    explicit SceneRenderer(RenderDevice& device);

    // Overlays with a higher priority draw later (on top). Adding one again updates it.
    void AddOverlay(OverlayDrawer* overlay, int priority);
    void RemoveOverlay(OverlayDrawer* overlay);

    // Draws without presenting when false (a caller that presents itself, screenshots).
    bool presentFrames = true;
    // Background when the scene has no camera.
    Color clearColor = Color::Black();
    // Wall time a scene's first frame may spend drawing the turns of its turning sprites ahead
    // (a 540 x 960 field warms whole in about 0.4 s; denser outputs warm what fits and draw the
    // rest on first use).
    double warmSeconds = 0.6;

    void DrawFrame(Scene& scene) override;
    RenderDevice& device() { return device_; }

private:
    struct OverlayEntry {
        OverlayDrawer* overlay;
        int priority;
        unsigned seq;
    };
    RenderDevice& device_;
    RenderLayer background_;  // the camera's gradient, drawn again when its colours change
    std::vector<OverlayEntry> overlays_;
    unsigned seq_ = 0;
};

}  // namespace pw
