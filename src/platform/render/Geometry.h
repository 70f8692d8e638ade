#pragma once
// Outlines of the drawn shapes, as point lists in the shape's own units, counter-clockwise
// in a y-up space (angle 0 along +x). The device transforms them and fills them with
// triangles; physics code may use the same outlines to place colliders.
#include <vector>

#include "platform/engine/Math.h"

namespace pw {

// A toothed wheel. Tooth i is centred on the angle i * 360 / teeth degrees.
struct GearShape {
    float outerRadius = 1.f;  // tooth tips
    float rootRadius = 0.8f;  // bottom of the gaps between teeth
    int teeth = 12;
    float toothWidth = 0.5f;  // share of the angular pitch a tooth takes at the root, 0..1
    float tipWidth = 0.6f;    // tooth tip width as a share of the tooth's root width, 0..1
    float holeRadius = 0.f;   // hub hole, 0 for none
};

namespace geometry {

// Points on a circle; `segments` >= 3.
void Circle(std::vector<Vec2>& out, Vec2 centre, float radius, int segments);
// A rectangle of half extents `half` centred on `centre`, corners rounded with `radius`
// (clamped to the shorter half extent), `cornerSegments` >= 1 per corner. With a radius
// above 0 there are always 4 * (cornerSegments + 1) points; with 0, the 4 corners.
void RoundedRect(std::vector<Vec2>& out, Vec2 centre, Vec2 half, float radius, int cornerSegments);
// A gear outline around the origin. The outline is star-shaped about the centre: every ray
// from the centre crosses it once, so a fan from the centre fills it. `arcSegments` is the
// number of steps along one root gap and one tip.
void Gear(std::vector<Vec2>& out, const GearShape& gear, int arcSegments);

// Segments for a circle of `radiusPixels` on screen: smooth at any size, few when small.
int CircleSegments(float radiusPixels);
int CornerSegments(float radiusPixels);

}  // namespace geometry
}  // namespace pw
