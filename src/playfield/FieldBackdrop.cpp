/*
 * Paints the still scenery of the field and a darkening towards its edges, each kept in a layer of
 * its own. Both Render methods hash what their picture depends on, redraw only when BeginLayer
 * asks for it, and then put the layer on screen. The scenery is laid out in world metres from the
 * fixed tables below, so it follows the camera.
 */
#include "playfield/FieldBackdrop.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"

namespace game {
namespace {

struct Girder {
    float x, y, w, h;
};
// Far structure, world metres: columns and beams of the works behind the field.
constexpr Girder kGirders[] = {
    {-4.6f, -1.f, 0.55f, 22.f}, {4.7f, -1.f, 0.55f, 22.f}, {-1.2f, 3.5f, 0.35f, 14.f},
    {0.f, 9.2f, 12.f, 0.45f},   {0.f, -8.9f, 12.f, 0.6f},  {-2.6f, 0.6f, 5.0f, 0.3f},
};
struct Pipe {
    float x, y, w, h;
};
constexpr Pipe kPipes[] = {
    {2.9f, 4.6f, 0.32f, 9.f},
    {3.35f, 4.2f, 0.22f, 8.f},
    {-0.2f, -0.3f, 7.5f, 0.26f},
    {-3.3f, 8.2f, 3.6f, 0.22f},
};
struct Lamp {
    float x, y, r;
};
constexpr Lamp kLamps[] = {{-2.9f, 8.6f, 3.2f}, {3.2f, 8.4f, 2.8f}, {0.f, -5.6f, 4.5f}};

// What a layer's picture depends on, hashed (FNV-1a over the values' bits).
class Key {
public:
    Key& Add(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Mixes in one byte at a time, lowest first. The order of Add calls therefore matters, and
        // the product is meant to wrap at 64 bits.
        for (int i = 0; i < 4; ++i) h_ = (h_ ^ ((bits >> (8 * i)) & 0xFFu)) * 1099511628211ull;
        return *this;
    }
    Key& Add(pw::Vec2 v) { return Add(v.x).Add(v.y); }
    Key& Add(pw::Color c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// The camera's view: where its world map puts things on the canvas.
Key ViewKey(const pw::Camera& camera) {
    // Panning, zooming or turning the view changes at least one of these vectors, and with it the
    // key.
    const pw::Xform2D m = camera.WorldToCanvasXform();
    return Key().Add(m.ax).Add(m.ay).Add(m.origin);
}

}  // namespace

void FieldBackdrop::Render(pw::RenderDevice& device, const pw::Camera& camera) {
    // The two gradient colours are in the key because they can change at run time. Anything else
    // variable that the drawing comes to read must be added too, or a stale picture would stay up.
    if (device.BeginLayer(layer_, ViewKey(camera).Add(top).Add(bottom).value())) {
        // Canvas pixels for the gradient, then back to the world.
        const pw::Xform2D world = device.transform();
        device.ResetTransform();
        device.FillVerticalGradient(pw::RectF(0.f, 0.f, camera.canvasSize.x, camera.canvasSize.y), top,
                                    bottom);
        // DrawWorks gives its coordinates in metres, so the world map has to be back before it
        // runs.
        device.SetTransform(world);
        DrawWorks(device);
        device.EndLayer(layer_);
    }
    device.DrawLayer(layer_);
}

void FieldBackdrop::DrawWorks(pw::RenderDevice& device) {
    const pw::Color far = pw::Color::Hex(0x26324A, 0.85f);
    const pw::Color farEdge = pw::Color::Hex(0x1A2336, 0.9f);
    // Warm light pooling from lamps high up and from the collector's slot.
    for (const Lamp& l : kLamps)
        device.FillRadialGradient({l.x, l.y}, l.r, pw::Color::Hex(0xF6C67A, 0.16f),
                                  pw::Color::Hex(0xF6C67A, 0.f));
    for (const Girder& g : kGirders) {
        // The darker shape is 0.08 m larger and goes down first, so that it shows as a rim around
        // the girder.
        device.FillRoundedRect({g.x, g.y}, {g.w + 0.08f, g.h + 0.08f}, 0.06f, 0.f, farEdge);
        device.FillRoundedRect({g.x, g.y}, {g.w, g.h}, 0.05f, 0.f, far);
    }
    // Cross braces between the two far columns.
    const pw::Color brace = pw::Color::Hex(0x2B3852, 0.7f);
    for (int i = 0; i < 6; ++i) {
        // Braces start at heights -7, -4 and so on up to 8, and each climbs 3 m, so one ends at
        // the height where the next begins.
        const float y0 = -7.f + 3.f * static_cast<float>(i);
        device.DrawLine({-4.6f, y0}, {-1.2f, y0 + 3.f}, 0.12f, brace);
        device.DrawLine({4.7f, y0 + 3.f}, {1.6f, y0}, 0.12f, brace);
    }
    const pw::Color pipe = pw::Color::Hex(0x32405C, 0.9f);
    const pw::Color pipeLight = pw::Color::Hex(0x4A5C7E, 0.6f);
    for (const Pipe& p : kPipes) {
        device.FillCapsule({p.x, p.y}, {p.w, p.h}, 0.f, pipe);
        // The longer side decides where the highlight lies: left of the middle on an upright pipe,
        // above it on a level one. A pipe 0.32 wide and 9 high gets a strip 0.08 wide and 8.64
        // high, shifted about 0.07 to the left.
        const bool vertical = p.h > p.w;
        const pw::Vec2 off = vertical ? pw::Vec2{-p.w * 0.22f, 0.f} : pw::Vec2{0.f, p.h * 0.22f};
        const pw::Vec2 size =
            vertical ? pw::Vec2{p.w * 0.25f, p.h * 0.96f} : pw::Vec2{p.w * 0.96f, p.h * 0.25f};
        device.FillCapsule(pw::Vec2{p.x, p.y} + off, size, 0.f, pipeLight);
    }
}

void FieldVignette::Render(pw::RenderDevice& device, const pw::Camera& camera) {
    // The rings have fixed colours and follow the camera alone, so the view is the whole key.
    if (device.BeginLayer(layer_, ViewKey(camera).value())) {
        DrawRings(device, camera);
        device.EndLayer(layer_);
    }
    device.DrawLayer(layer_);
}

void FieldVignette::DrawRings(pw::RenderDevice& device, const pw::Camera& camera) {
    const pw::Vec2 c = camera.transform().position();
    const pw::Vec2 view = camera.viewSize();
    // Half the view's diagonal plus half a metre, which puts the circle just beyond the corners. A
    // view of 12 by 16 gives 10.5.
    const float outer = 0.5f * std::sqrt(view.x * view.x + view.y * view.y) + 0.5f;
    // Rings growing darker towards the corners; the middle of the field stays clear.
    constexpr int kRings = 9;
    const float inner = 0.55f * outer;
    const float width = (outer - inner) / kRings;
    // All strokes share one radius and differ only in thickness, from one width to nine. They
    // overlap most near that radius, so the faint colour builds up there and thins out in steps
    // towards the middle.
    for (int i = 0; i < kRings; ++i)
        device.StrokeCircle(c, outer, width * static_cast<float>(i + 1),
                            pw::Color(0.02f, 0.03f, 0.06f, 0.065f));
}

}  // namespace game
