/*
 * Maps between y-up world units and y-down canvas pixels through one transform, built afresh from
 * the object's position and used forwards or inverted, so both directions agree. Enabling the
 * camera registers it with the scene's RenderList, which the static lookup asks for the main one,
 * and disabling takes it out again.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Renderer2D.h"

namespace pw {

Camera* Camera::main() {
    Engine* engine = Engine::Instance();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    RenderList* list = scene ? scene->FindSystem<RenderList>() : nullptr;
    return list ? list->mainCamera() : nullptr;
}

float Camera::pixelsPerUnit() const {
    return orthographicSize > 0.f ? canvasSize.y / (2.f * orthographicSize) : 1.f;
}

Vec2 Camera::viewSize() const {
    const float h = 2.f * orthographicSize;
    return {h * aspect(), h};
}

Vec2 Camera::WorldToCanvas(Vec2 world) const {
    return WorldToCanvasXform().Apply(world);
}

Vec2 Camera::CanvasToWorld(Vec2 canvas) const {
    return WorldToCanvasXform().Inverse().Apply(canvas);
}

Xform2D Camera::WorldToCanvasXform() const {
    const float ppu = pixelsPerUnit();
    const Vec2 eye = transform().position();
    Xform2D m;
    m.ax = Vec2(ppu, 0.f);
    m.ay = Vec2(0.f, -ppu);
    // Puts the eye at the canvas centre. On a 540 x 960 canvas with orthographicSize 10, ppu is
    // 48; an eye at (2, 3) gives origin (174, 624).
    m.origin = canvasSize * 0.5f - Vec2(eye.x * ppu, -eye.y * ppu);
    return m;
}

bool Camera::Sees(Vec2 c, float radius) const {
    const Vec2 eye = transform().position();
    const Vec2 half = viewSize() * 0.5f;
    return std::fabs(c.x - eye.x) <= half.x + radius && std::fabs(c.y - eye.y) <= half.y + radius;
}

void Camera::OnEnable() {
    scene().GetSystem<RenderList>().AddCamera(this);
}

void Camera::OnDisable() {
    if (auto* list = scene().FindSystem<RenderList>()) list->RemoveCamera(this);
}

}  // namespace pw
