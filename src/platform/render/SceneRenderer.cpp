#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer2D.h"

namespace pw {

SceneRenderer::SceneRenderer(RenderDevice& device) : device_(device) {
    overlays_.reserve(16);
}

void SceneRenderer::AddOverlay(OverlayDrawer* overlay, int priority) {
    // Keeps one entry per overlay. Adding one again also gives it a new seq, so it then draws
    // after the others of its priority.
    RemoveOverlay(overlay);
    overlays_.push_back({overlay, priority, ++seq_});
    std::sort(overlays_.begin(), overlays_.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.seq < b.seq;
    });
}

void SceneRenderer::RemoveOverlay(OverlayDrawer* overlay) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [&](const OverlayEntry& e) { return e.overlay == overlay; }),
                    overlays_.end());
}

void SceneRenderer::DrawFrame(Scene& scene) {
    RenderDevice& d = device_;
    lastFrameDrawn_ = false;
    if (!d.isOpen()) return;
    RenderList* list = scene.FindSystem<RenderList>();
    Camera* camera = list ? list->mainCamera() : nullptr;
    // The frame that finishes warming is drawn but not shown either: it draws the layers, masks
    // and texts the frames after it copy.
    bool show = presentFrames;
    if (camera && holdWhileWarming && shownAny_ && !list->warmed) {
        // Warmed ahead of the background and the layers, which are drawn with the frame.
        camera->canvasSize = d.canvasSize();
        d.SetTransform(camera->WorldToCanvasXform());
        const auto t0 = std::chrono::steady_clock::now();
        d.BeginWarming(warmSliceSeconds);
        for (Renderer2D* r : list->renderers()) {
            r->Warm(d, *camera);
            d.SetTransform(camera->WorldToCanvasXform());
        }
        const bool whole = d.EndWarming();
        d.ResetTransform();
        list->warmingSpent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        list->warmed = whole || list->warmingSpent >= holdSeconds;
        if (!list->warmed) return;  // held: the window keeps what it shows
        show = false;
    }
    d.BeginFrame(camera ? camera->backgroundColor : clearColor);
    if (camera) {
        camera->canvasSize = d.canvasSize();
        if (camera->backgroundGradient) {
            const Color& t = camera->backgroundTop;
            const Color& b = camera->backgroundBottom;
            auto byte = [](float v) {
                return static_cast<std::uint64_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
            };
            const std::uint64_t key = byte(t.r) | byte(t.g) << 8 | byte(t.b) << 16 | byte(t.a) << 24 |
                                      byte(b.r) << 32 | byte(b.g) << 40 | byte(b.b) << 48 | byte(b.a) << 56;
            if (d.BeginLayer(background_, key)) {
                d.FillVerticalGradient(RectF(0.f, 0.f, camera->canvasSize.x, camera->canvasSize.y), t, b);
                d.EndLayer(background_);
            }
            d.DrawLayer(background_);
        } else {
            // A scene without a gradient (the game after the loading screen): the output-sized
            // picture of the one before is not kept.
            d.DropLayer(background_);
        }
        list->Sort();
        d.SetTransform(camera->WorldToCanvasXform());
        if (!list->warmed) {
            // The scene's first frame: the window still shows the scene before it (the
            // loading screen) while the pictures later frames will copy are drawn.
            list->warmed = true;
            d.BeginWarming(warmSeconds);
            for (Renderer2D* r : list->renderers()) {
                r->Warm(d, *camera);
                d.SetTransform(camera->WorldToCanvasXform());
            }
            d.EndWarming();
        }
        for (Renderer2D* r : list->renderers()) r->Render(d, *camera);
    }
    d.ResetTransform();
    // By index: an overlay may remove itself while drawing.
    for (size_t i = 0; i < overlays_.size(); ++i) {
        overlays_[i].overlay->DrawOverlay(d);
        d.ResetTransform();
    }
    if (show) d.Present();
    shownAny_ = shownAny_ || show;
    lastFrameDrawn_ = show || !holdWhileWarming;
}

}  // namespace pw
