#pragma once
// A line of text placed in the world (floating texts over the play field). Upright on
// screen whatever the object's rotation; its size follows the camera's zoom.
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer2D.h"

namespace pw {

class WorldText : public Renderer2D {
public:
    std::string text;
    Color color = Color::White();
    float size = 0.8f;  // font size in world units
    bool bold = true;
    TextAlign align = TextAlign::Center;
    TextAnchor anchor = TextAnchor::Middle;
    Vec2 offset{0.f, 0.f};  // world units from the object's position
    // A copy drawn beneath, offset in world units, for contrast on busy backgrounds;
    // alpha 0: none. Its alpha is multiplied by the text's.
    Color shadowColor{0.f, 0.f, 0.f, 0.5f};
    Vec2 shadowOffset{0.05f, -0.05f};

    void Render(RenderDevice& device, const Camera& camera) override;
};

}  // namespace pw
