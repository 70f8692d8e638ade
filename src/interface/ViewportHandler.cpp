/*
 * Sizes the orthographic camera on its own object when created, then derives the visible width,
 * height and nine anchor points from it.
 */
#include "interface/ViewportHandler.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace game {

void ViewportHandler::Awake() {
    camera = gameObject().GetComponent<pw::Camera>();
    Instance = this;
    ComputeResolution();
}

void ViewportHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ViewportHandler::ComputeResolution() {
    if (!camera) return;
    const float aspect = camera->aspect();
    // orthographicSize is half the visible height. With UnitsSize 10 and aspect 2, Landscape gives
    // 2.5, so 5 high and 10 wide; Portrait gives 5, so 10 high and 20 wide.
    const float orthographicSize =
        constraint == Constraint::Landscape ? UnitsSize * (1.f / aspect) * 0.5f : UnitsSize * 0.5f;
    camera->orthographicSize = orthographicSize;
    _height = 2.f * orthographicSize;
    _width = _height * aspect;
    const pw::Vec2 c = transform().position();
    const float w = _width * 0.5f, h = _height * 0.5f;
    _bl = {c.x - w, c.y - h};
    _bc = {c.x, c.y - h};
    _br = {c.x + w, c.y - h};
    _ml = {c.x - w, c.y};
    _mc = {c.x, c.y};
    _mr = {c.x + w, c.y};
    _tl = {c.x - w, c.y + h};
    _tc = {c.x, c.y + h};
    _tr = {c.x + w, c.y + h};
}

}  // namespace game
