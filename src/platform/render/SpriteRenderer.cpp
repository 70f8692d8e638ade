#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"

namespace pw {

namespace {
// Merges several lambdas into one callable, so that std::visit runs the one matching the shape
// held. A shape type added to the variant without a lambda here stops the build.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

float Len(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// FNV-1a over the bits of the values.
class Hash {
public:
    Hash& Add(float v) {
        // Copies the bits because reading a float through an integer pointer is undefined. Values
        // that compare equal but differ in bits, such as 0 and -0, hash differently.
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return AddBits(bits);
    }
    Hash& Add(int v) { return AddBits(static_cast<std::uint32_t>(v)); }
    Hash& Add(Vec2 v) { return Add(v.x).Add(v.y); }
    Hash& Add(Color c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
    std::uint64_t value() const { return h_; }

private:
    Hash& AddBits(std::uint32_t bits) {
        for (int i = 0; i < 4; ++i) h_ = (h_ ^ ((bits >> (8 * i)) & 0xFFu)) * 1099511628211ull;
        return *this;
    }
    std::uint64_t h_ = 14695981039346656037ull;
};
}  // namespace

// Position, rotation, scale and the offsets are left out, since they place the picture without
// changing it. A new field that alters what DrawBody or DrawShape draws has to be added here, or a
// picture made with its old value could be reused.
std::uint64_t SpriteRenderer::ShapeKey() const {
    Hash h;
    // Keeps shapes of different types apart when their numbers match, such as a capsule's size and
    // a polygon's single point.
    h.Add(static_cast<int>(shape.index()));
    std::visit(Overloaded{
                   [&](const RoundedRectShape& s) { h.Add(s.size).Add(s.cornerRadius); },
                   [&](const CircleShape& s) { h.Add(s.radius); },
                   [&](const CapsuleShape& s) { h.Add(s.size); },
                   [&](const PolygonShape& s) {
                       for (const Vec2& p : s.points) h.Add(p);
                   },
                   [&](const GearShape& s) {
                       h.Add(s.outerRadius)
                           .Add(s.rootRadius)
                           .Add(s.teeth)
                           .Add(s.toothWidth)
                           .Add(s.tipWidth)
                           .Add(s.holeRadius);
                   },
               },
               shape);
    return h.Add(outlineWidth)
        .Add(outlineColor)
        .Add(gloss)
        .Add(shadowColor)
        .Add(hubRadius)
        .Add(hubColor)
        .Add(color)
        .value();
}

void SpriteRenderer::DrawBody(RenderDevice& device) const {
    // The rim is the whole shape grown and filled, so with an opaque color just its edge shows; a
    // translucent color lets it show through.
    if (outlineWidth > 0.f && outlineColor.a > 0.f) DrawShape(device, outlineWidth, outlineColor);
    DrawShape(device, 0.f, color);
    if (gloss > 0.f) DrawGloss(device);
    if (hubRadius > 0.f && hubColor.a > 0.f && std::holds_alternative<GearShape>(shape)) {
        device.FillCircle(Vec2(0.f, 0.f), hubRadius, hubColor);
        device.FillCircle(Vec2(0.f, 0.f), hubRadius * 0.35f, hubColor * Color(0.6f, 0.6f, 0.6f, 1.f));
    }
}

// Measured from the shape's own origin, without offset, which Render adds. Box shapes use half the
// diagonal: a size of 3 x 4 gives 2.5, plus the rim.
float SpriteRenderer::BoundingRadius() const {
    const float r = std::visit(Overloaded{
                                   [](const RoundedRectShape& s) { return Len(s.size) * 0.5f; },
                                   [](const CircleShape& s) { return s.radius; },
                                   [](const CapsuleShape& s) { return Len(s.size) * 0.5f; },
                                   [](const PolygonShape& s) {
                                       float m = 0.f;
                                       for (const Vec2& p : s.points) m = std::max(m, Len(p));
                                       return m;
                                   },
                                   [](const GearShape& s) { return s.outerRadius; },
                               },
                               shape);
    return r + std::max(outlineWidth, 0.f);
}

// Fills the shape enlarged by grow on every side, hence twice grow on a width or height. The rim
// and the shadow pass the outline width, the body passes 0.
void SpriteRenderer::DrawShape(RenderDevice& device, float grow, Color c) const {
    const Vec2 origin(0.f, 0.f);
    std::visit(Overloaded{
                   [&](const RoundedRectShape& s) {
                       device.FillRoundedRect(origin, s.size + Vec2(2.f * grow, 2.f * grow),
                                              s.cornerRadius + grow, 0.f, c);
                   },
                   [&](const CircleShape& s) { device.FillCircle(origin, s.radius + grow, c); },
                   [&](const CapsuleShape& s) {
                       device.FillCapsule(origin, s.size + Vec2(2.f * grow, 2.f * grow), 0.f, c);
                   },
                   [&](const PolygonShape& s) {
                       if (s.points.size() < 3) return;
                       if (grow <= 0.f) {
                           device.FillPolygon(s.points.data(), static_cast<int>(s.points.size()), c);
                           return;
                       }
                       // Grown about its farthest point's radius: close to an even rim for
                       // the compact shapes sprites use.
                       float r = 0.f;
                       for (const Vec2& p : s.points) r = std::max(r, Len(p));
                       // With a farthest point at 0.5 and a grow of 0.05, k is 1.1. Nearer points
                       // move out by less than grow. A polygon with all its points at the origin
                       // keeps k at 1, avoiding a division by zero.
                       const float k = r > 0.f ? (r + grow) / r : 1.f;
                       device.FillPolygon(s.points.data(), static_cast<int>(s.points.size()), origin, 0.f,
                                          Vec2(k, k), c);
                   },
                   [&](const GearShape& s) {
                       GearShape g = s;
                       g.outerRadius += grow;
                       g.rootRadius += grow;
                       // The hole shrinks while the outside grows, so the rim also shows along the
                       // hole's inner edge.
                       if (grow > 0.f) g.holeRadius = std::max(0.f, g.holeRadius - grow);
                       device.FillGear(origin, g, 0.f, c);
                   },
               },
               shape);
}

void SpriteRenderer::DrawGloss(RenderDevice& device) const {
    const float g = std::clamp(gloss, 0.f, 1.f);
    const Color light(1.f, 1.f, 1.f, 0.28f * g);
    const Color shade(0.f, 0.f, 0.f, 0.18f * g);
    std::visit(
        Overloaded{
            [&](const RoundedRectShape& s) {
                const Vec2 sz(std::fabs(s.size.x), std::fabs(s.size.y));
                const float inset = std::min(sz.x, sz.y) * 0.12f;
                const float r = std::max(0.f, s.cornerRadius - inset);
                // For a 1 x 1 rectangle the inset is 0.12 and this band spans y from 0 to 0.38;
                // the shade below spans -0.5 to -0.32. Positive y is the upper side here.
                device.FillRoundedRect(Vec2(0.f, sz.y * 0.25f - inset * 0.5f),
                                       Vec2(sz.x - 2.f * inset, sz.y * 0.5f - inset), r, 0.f, light);
                device.FillRoundedRect(Vec2(0.f, -sz.y * 0.5f + inset * 0.75f),
                                       Vec2(sz.x - 2.f * inset, inset * 1.5f), inset * 0.75f, 0.f, shade);
            },
            [&](const CircleShape& s) {
                device.FillCircle(Vec2(-s.radius * 0.25f, s.radius * 0.3f), s.radius * 0.5f, light);
            },
            [&](const CapsuleShape& s) {
                const Vec2 sz(std::fabs(s.size.x), std::fabs(s.size.y));
                device.FillCapsule(Vec2(0.f, sz.y * 0.18f), Vec2(sz.x * 0.8f, sz.y * 0.35f), 0.f, light);
            },
            [&](const PolygonShape&) {},
            [&](const GearShape& s) {
                // A plain ring looks the same at any angle, so gloss leaves a gear's tooth
                // symmetry intact. Render relies on this when it ignores gloss for gears.
                device.StrokeCircle(Vec2(0.f, 0.f), s.rootRadius * 0.92f, s.rootRadius * 0.08f, shade);
            },
        },
        shape);
}

// Expects the device's transform to be set already. Record means that the drawing is being
// captured and must be closed with EndStampSprite; Direct draws straight through the current
// transform with nothing to close.
void SpriteRenderer::Stamp(RenderDevice& device, bool body, std::uint64_t key, Vec2 half, float symmetry,
                           int steps) const {
    const float grow = std::max(outlineWidth, 0.f);
    // The complement never equals the key itself, so a sprite's shadow and body are kept as
    // separate pictures.
    switch (device.StampSprite(body ? key : ~key, half, symmetry, steps)) {
        case RenderDevice::Stamp::Drawn:
            return;
        case RenderDevice::Stamp::Record:
            if (body)
                DrawBody(device);
            else
                DrawShape(device, grow, shadowColor);
            device.EndStampSprite();
            return;
        case RenderDevice::Stamp::Direct:
            if (body)
                DrawBody(device);
            else
                DrawShape(device, grow, shadowColor);
            return;
    }
}

SpriteRenderer::StampPlan SpriteRenderer::Plan(float canvasReach) const {
    StampPlan plan{};
    plan.key = ShapeKey();
    // Half the local box holding the shape and its rim.
    plan.half =
        std::visit(
            Overloaded{
                [](const RoundedRectShape& s) {
                    return Vec2(std::fabs(s.size.x), std::fabs(s.size.y)) * 0.5f;
                },
                [](const CircleShape& s) { return Vec2(s.radius, s.radius); },
                [](const CapsuleShape& s) { return Vec2(std::fabs(s.size.x), std::fabs(s.size.y)) * 0.5f; },
                [](const PolygonShape& s) {
                    Vec2 m(0.f, 0.f);
                    for (const Vec2& p : s.points)
                        m = Vec2(std::max(m.x, std::fabs(p.x)), std::max(m.y, std::fabs(p.y)));
                    return m;
                },
                [](const GearShape& s) { return Vec2(s.outerRadius, s.outerRadius); },
            },
            shape) +
        Vec2(1.f, 1.f) * std::max(outlineWidth, 0.f);
    // The turn after which the picture looks the same (the shadow, a silhouette without gloss,
    // often sooner), and pictures kept within it: so many that the farthest point moves by
    // under a canvas pixel from one to the next. Counted in canvas pixels, not output pixels:
    // on a denser output each picture has more pixels, but the turns stay as many, so the
    // pictures of a turning wheel take the output's scale squared in memory, not cubed.
    auto symmetryOf = [&](bool glossy) {
        return std::visit(
            Overloaded{
                [&](const RoundedRectShape& s) {
                    return glossy ? 360.f
                                  : (std::fabs(std::fabs(s.size.x) - std::fabs(s.size.y)) < 1e-6f ? 90.f
                                                                                                  : 180.f);
                },
                [&](const CircleShape&) { return glossy ? 360.f : 0.f; },
                [&](const CapsuleShape&) { return glossy ? 360.f : 180.f; },
                [&](const PolygonShape&) { return 360.f; },
                [&](const GearShape& s) { return 360.f / static_cast<float>(std::max(s.teeth, 1)); },
            },
            shape);
    };
    auto stepsOf = [&](float symmetry) {
        return std::clamp(static_cast<int>(std::ceil(symmetry * 0.017453292f * canvasReach)), 1, 720);
    };
    plan.symmetry = symmetryOf(gloss > 0.f);
    plan.shadowSymmetry = symmetryOf(false);
    plan.steps = stepsOf(plan.symmetry);
    plan.shadowSteps = stepsOf(plan.shadowSymmetry);
    return plan;
}

void SpriteRenderer::Render(RenderDevice& device, const Camera& camera) {
    const Transform& t = transform();
    const Vec2 scale = t.lossyScale();
    const float maxScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    const Vec2 pos = t.position();
    if (!camera.Sees(pos, (BoundingRadius() + Len(offset)) * maxScale + 0.5f)) return;

    const Xform2D world = camera.WorldToCanvasXform();
    const Xform2D pose =
        Xform2D::TRS(pos, t.rotation(), scale) * Xform2D::TRS(offset, rotationOffset, Vec2(1.f, 1.f));
    // A wheel's every turn is warmed and kept at a canvas pixel; a freely turning sprite's
    // turns are as close as the device's budget affords.
    const float turnPixels = warmAllTurns ? 1.f : device.spriteTurnPixels();
    const StampPlan plan = Plan(BoundingRadius() * maxScale * world.UniformScale() / turnPixels);
    if (shadowColor.a > 0.f) {
        device.SetTransform(world * Xform2D::TRS(shadowOffset, 0.f, Vec2(1.f, 1.f)) * pose);
        Stamp(device, false, plan.key, plan.half, plan.shadowSymmetry, plan.shadowSteps);
    }
    device.SetTransform(world * pose);
    Stamp(device, true, plan.key, plan.half, plan.symmetry, plan.steps);
    device.SetTransform(world);
}

void SpriteRenderer::Warm(RenderDevice& device, const Camera& camera) {
    if (!warmAllTurns) return;
    const Transform& t = transform();
    const Vec2 scale = t.lossyScale();
    const float maxScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    const Xform2D world = camera.WorldToCanvasXform();
    const Xform2D pose = Xform2D::TRS(t.position(), t.rotation(), scale) *
                         Xform2D::TRS(offset, rotationOffset, Vec2(1.f, 1.f));
    const StampPlan plan = Plan(BoundingRadius() * maxScale * world.UniformScale());
    // Every kept turn: the frame's map with its axes turned to the turn itself, about its origin.
    auto warm = [&](const Xform2D& m, bool body, float symmetry, int steps) {
        if (symmetry <= 0.f) {
            device.SetTransform(m);
            Stamp(device, body, plan.key, plan.half, symmetry, steps);
            return;
        }
        const float now = std::atan2(m.ax.y, m.ax.x);
        const float step = symmetry * 0.017453292f / static_cast<float>(steps);
        for (int k = 0; k < steps; ++k) {
            const float turn = static_cast<float>(k) * step - now;
            const float c = std::cos(turn), sn = std::sin(turn);
            auto rotate = [&](Vec2 v) { return Vec2(c * v.x - sn * v.y, sn * v.x + c * v.y); };
            device.SetTransform(Xform2D{rotate(m.ax), rotate(m.ay), m.origin});
            Stamp(device, body, plan.key, plan.half, symmetry, steps);
        }
    };
    if (shadowColor.a > 0.f)
        warm(world * Xform2D::TRS(shadowOffset, 0.f, Vec2(1.f, 1.f)) * pose, false, plan.shadowSymmetry,
             plan.shadowSteps);
    warm(world * pose, true, plan.symmetry, plan.steps);
    device.SetTransform(world);
}

}  // namespace pw
