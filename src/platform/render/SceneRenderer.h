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
    // Windowed play: a scene's warming is spread over frames of `warmSliceSeconds` each, none
    // of them shown (the window keeps the scene before it, the loading screen, and its events
    // are handled between them), until every turn is warmed or `holdSeconds` have been spent (a
    // phone at three device pixels to the point, a loaded machine); then one more frame is
    // drawn but not shown (it fills the layers, masks and texts), so the first frame the player
    // sees, and those after it, only copy. Off (the default, headless screenshots), and for the
    // first scene shown (there is nothing to hold on to), the first frame warms for
    // `warmSeconds` and is drawn.
    bool holdWhileWarming = false;
    double warmSliceSeconds = 0.05;
    double holdSeconds = 3.0;
    // Whether the last DrawFrame showed the scene (false: held while warming; the frame that
    // finishes warming is drawn, to fill the other caches, but held too).
    bool lastFrameDrawn() const { return lastFrameDrawn_; }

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
    bool lastFrameDrawn_ = false;
    bool shownAny_ = false;  // nothing to hold on before the first frame shown: it warms as headless
};

}  // namespace pw
