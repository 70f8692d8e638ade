#pragma once
// A filled shape over the object's rect: a rect with rounded corners or a circle (the
// largest that fits, centred), with an optional outline. Hit over the shape itself when it
// is a raycast target.
#include "platform/ui/UiPainter.h"

namespace pw {

class Image : public UiBehaviour {
public:
    enum class Shape { Rect, Circle };

    Color color = Color::White();
    Shape shape = Shape::Rect;
    float cornerRadius = 0.f;  // canvas pixels
    Color outlineColor = Color::Clear();
    float outlineWidth = 0.f;  // 0: no outline
    bool raycastTarget = true;

    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    bool RaycastHit(Vec2 point, const Rect& rect) const override;
};

// A radial fill, as used by timers: `fillAmount` 0..1 of the gauge's sweep, starting at
// `origin` and running clockwise (or counter-clockwise). The sweep is the full circle or,
// with halfCircle, half of it. With thickness 0 it is a pie, otherwise a ring of that width.
class CircleGauge : public UiBehaviour {
public:
    enum class Origin { Top, Right, Bottom, Left };

    Color color = Color::White();
    Color backgroundColor = Color::Clear();  // the unfilled track
    float fillAmount = 1.f;
    Origin origin = Origin::Top;
    bool clockwise = true;
    bool halfCircle = false;
    float thickness = 0.f;
    bool raycastTarget = false;

    void SetFill(float amount) { fillAmount = amount; }
    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    bool RaycastHit(Vec2 point, const Rect& rect) const override;

    // Sweep drawn for the current fill, in degrees (clamped to the gauge's range).
    float SweepDegrees() const;
};

}  // namespace pw
