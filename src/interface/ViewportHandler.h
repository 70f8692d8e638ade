#pragma once
// The visible area of the scene's camera in world units, and its nine anchor points (corners, edge
// midpoints, centre). On the camera's object; sets the camera's orthographic size so that the visible
// height (Portrait) or width (Landscape) is UnitsSize. Computed once, when the object is created.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Camera;
}  // namespace pw

namespace game {

class ViewportHandler : public pw::Component {
public:
    enum class Constraint { Landscape = 0, Portrait = 1 };

    static inline ViewportHandler* Instance = nullptr;

    float UnitsSize = 1.f;  // world units across the constrained side
    Constraint constraint = Constraint::Portrait;
    pw::Camera* camera = nullptr;

    ViewportHandler() = default;
    ViewportHandler(float unitsSize, Constraint c) : UnitsSize(unitsSize), constraint(c) {}

    float Width() const { return _width; }
    float Height() const { return _height; }
    pw::Vec2 BottomLeft() const { return _bl; }
    pw::Vec2 BottomCenter() const { return _bc; }
    pw::Vec2 BottomRight() const { return _br; }
    pw::Vec2 MiddleLeft() const { return _ml; }
    pw::Vec2 MiddleCenter() const { return _mc; }
    pw::Vec2 MiddleRight() const { return _mr; }
    pw::Vec2 TopLeft() const { return _tl; }
    pw::Vec2 TopCenter() const { return _tc; }
    pw::Vec2 TopRight() const { return _tr; }

    // Recomputes the size and the anchor points from the camera.
    void ComputeResolution();

    void Awake() override;
    void OnDestroy() override;

private:
    float _width = 0.f, _height = 0.f;
    pw::Vec2 _bl{}, _bc{}, _br{}, _ml{}, _mc{}, _mr{}, _tl{}, _tc{}, _tr{};
};

}  // namespace game
