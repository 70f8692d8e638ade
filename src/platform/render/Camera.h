#pragma once
// The scene's view: an orthographic camera on its object's position (rotation ignored)
// that shows `orthographicSize` world units above and below its centre on the 540 x 960
// canvas. World space is y up; the canvas is y down.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/RenderTypes.h"

namespace pw {

class Camera : public Component {
public:
    // Half the visible height in world units (the play field is about 20 units tall).
    float orthographicSize = 10.f;
    Color backgroundColor = Color::Hex(0x1B2233);
    // When set, the background is a vertical gradient from top to bottom instead.
    bool backgroundGradient = false;
    Color backgroundTop = Color::Hex(0x2A3A5C);
    Color backgroundBottom = Color::Hex(0x141A28);
    // The canvas the camera draws on, in canvas pixels.
    Vec2 canvasSize{kCanvasWidth, kCanvasHeight};

    // The camera of the active scene (the first one enabled), or nullptr.
    static Camera* main();

    float aspect() const { return canvasSize.y > 0.f ? canvasSize.x / canvasSize.y : 1.f; }
    // Canvas pixels per world unit.
    float pixelsPerUnit() const;
    // Visible width and height in world units.
    Vec2 viewSize() const;
    Vec2 WorldToCanvas(Vec2 world) const;
    Vec2 CanvasToWorld(Vec2 canvas) const;
    // The map from world units to canvas pixels, for RenderDevice::SetTransform.
    Xform2D WorldToCanvasXform() const;
    // Whether a world circle touches the visible area (culling).
    bool Sees(Vec2 worldCentre, float radius) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pw
