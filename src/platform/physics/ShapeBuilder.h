#pragma once
// Internal: turning mapped points into Box2D polygons that Box2D accepts.
#include "platform/physics/Box2DBridge.h"

namespace pw {

// Sets `shape` to the convex polygon of `points`. Points too close together or a polygon
// with (nearly) no area - an object scaled towards zero - give a tiny box around them
// instead, which Box2D handles where it would reject the polygon.
void SetPolygonSafely(b2PolygonShape& shape, const b2Vec2* points, int count);

// True when the points form a strictly convex polygon with some area, in either winding.
bool IsStrictlyConvex(const Vec2* points, int count);

}  // namespace pw
