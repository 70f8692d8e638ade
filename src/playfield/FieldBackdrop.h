#pragma once
// The depth behind and in front of the machinery: distant girders, pipes and lamps of the
// works drawn behind everything, and a vignette drawn over the field (under the interface).
#include "platform/render/Renderer2D.h"

namespace game {

class FieldBackdrop : public pw::Renderer2D {
public:
    void Render(pw::RenderDevice& device, const pw::Camera& camera) override;
};

class FieldVignette : public pw::Renderer2D {
public:
    void Render(pw::RenderDevice& device, const pw::Camera& camera) override;
};

}  // namespace game
