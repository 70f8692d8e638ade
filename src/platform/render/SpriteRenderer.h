#pragma once
// A drawn sprite: one shape in the object's local units, tinted, drawn with the object's
// world pose (position, rotation, scale). Optional touches give blocks and wheels a
// finished look without image files: a darker rim, a gloss on the upper part, a soft drop
// shadow, and a hub on gears.
#include <cstdint>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Geometry.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer2D.h"

namespace pw {

struct RoundedRectShape {
    Vec2 size{1.f, 1.f};
    float cornerRadius = 0.15f;
};
struct CircleShape {
    float radius = 0.5f;
};
// Rounded along its shorter side.
struct CapsuleShape {
    Vec2 size{1.f, 0.5f};
};
// Convex, points in order, local units.
struct PolygonShape {
    std::vector<Vec2> points;
};
using SpriteShape = std::variant<RoundedRectShape, CircleShape, CapsuleShape, PolygonShape, GearShape>;

class SpriteRenderer : public Renderer2D {
public:
    SpriteShape shape = RoundedRectShape{};
    Color color = Color::White();
    // Placement of the shape in the object's local space.
    Vec2 offset{0.f, 0.f};
    float rotationOffset = 0.f;  // degrees

    // Rim drawn beneath the shape, this much wider on every side (local units); 0: none.
    float outlineWidth = 0.f;
    Color outlineColor{0.f, 0.f, 0.f, 0.35f};
    // Strength 0..1 of the light band on the upper part and the shade on the lower part.
    float gloss = 0.f;
    // Drop shadow, offset in world units (not turned with the object); alpha 0: none.
    Vec2 shadowOffset{0.06f, -0.1f};
    Color shadowColor{0.f, 0.f, 0.f, 0.f};
    // Gears: a disc on the axle; alpha 0 or radius 0: none.
    float hubRadius = 0.f;
    Color hubColor{0.f, 0.f, 0.f, 0.f};

    // Turns on its own all the time (a cog, a wheel): the pictures of all its kept turns are
    // drawn before the scene's first frame instead of one by one in the frames that reach them.
    bool warmAllTurns = false;

    // Local radius that contains the shape (and its rim), for culling.
    float BoundingRadius() const;

    void Render(RenderDevice& device, const Camera& camera) override;
    void Warm(RenderDevice& device, const Camera& camera) override;

private:
    // How the pictures of this sprite are kept: content key, half the local box, the turn
    // after which body and shadow look the same and the turns kept within it.
    struct StampPlan {
        std::uint64_t key;
        Vec2 half;
        float symmetry, shadowSymmetry;
        int steps, shadowSteps;
    };
    StampPlan Plan(float canvasReach) const;
    void DrawShape(RenderDevice& device, float grow, Color c) const;
    void DrawGloss(RenderDevice& device) const;
    // Rim, shape, gloss and hub: what turns with the object.
    void DrawBody(RenderDevice& device) const;
    // What the pictures depend on (the shape, its colours and touches), hashed.
    std::uint64_t ShapeKey() const;

    // Draws through the device's kept pictures when it can: `body` true for DrawBody, else
    // the shadow.
    void Stamp(RenderDevice& device, bool body, std::uint64_t key, Vec2 half, float symmetry,
               int steps) const;
};

}  // namespace pw
