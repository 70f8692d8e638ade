#pragma once
// The depth behind and in front of the machinery: the background gradient with the distant
// girders, pipes and lamps of the works drawn behind everything, and a vignette drawn over
// the field (under the interface). Neither changes while the camera stays put, so each is
// drawn once into a layer of the render device and composited every frame.
#include "platform/engine/Math.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer2D.h"

namespace game {

class FieldBackdrop : public pw::Renderer2D {
public:
    // The background behind the works, top of the view to the bottom.
    pw::Color top = pw::Color::Hex(0x33466A);
    pw::Color bottom = pw::Color::Hex(0x10141E);

    void Render(pw::RenderDevice& device, const pw::Camera& camera) override;

private:
    static void DrawWorks(pw::RenderDevice& device);
    pw::RenderLayer layer_;
};

class FieldVignette : public pw::Renderer2D {
public:
    void Render(pw::RenderDevice& device, const pw::Camera& camera) override;

private:
    static void DrawRings(pw::RenderDevice& device, const pw::Camera& camera);
    pw::RenderLayer layer_;
};

}  // namespace game
