/*
 * Draws a text line at the object's position, shadow first and text on top, without applying the
 * object's rotation.
 */
#include "platform/render/WorldText.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"

namespace pw {

void WorldText::Render(RenderDevice& device, const Camera& camera) {
    if (text.empty() || color.a <= 0.f || size <= 0.f) return;
    const Vec2 pos = transform().position() + offset;
    if (!camera.Sees(pos, size * static_cast<float>(text.size()))) return;
    const Vec2 scale = transform().lossyScale();
    TextStyle style;
    // Text has a single size, so the two axis scales are averaged: size 0.4 at scale (2, 1) gives
    // 0.6.
    style.size = size * (scale.x + scale.y) * 0.5f;
    style.bold = bold;
    style.align = align;
    style.anchor = anchor;
    if (shadowColor.a > 0.f) {
        // Multiplying the alphas fades the shadow together with its text.
        style.color = shadowColor.WithAlpha(shadowColor.a * color.a);
        device.DrawText(text, pos + shadowOffset, style);
    }
    style.color = color;
    device.DrawText(text, pos, style);
}

}  // namespace pw
