#pragma once
// Value types of the drawing layer. Canvas pixels: the game is laid out on a portrait
// canvas of 540 x 960 logical pixels, origin top left, y down. The canvas is scaled to the
// output (window drawable or offscreen surface) with bars that keep its aspect ratio.
#include <cmath>

#include "platform/engine/Math.h"

namespace pw {

inline constexpr float kCanvasWidth = 540.f;
inline constexpr float kCanvasHeight = 960.f;

// Axis-aligned rectangle in canvas pixels (top left and size).
struct RectF {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    constexpr RectF() = default;
    constexpr RectF(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr Vec2 size() const { return {w, h}; }
};

enum class TextAlign { Left, Center, Right };
// Which part of the line box sits on the given y.
enum class TextAnchor { Top, Middle, Baseline, Bottom };

struct TextStyle {
    float size = 24.f;  // font size (em) in user units, canvas pixels by default
    bool bold = false;
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextAnchor anchor = TextAnchor::Top;
};

// Affine map p' = origin + ax * p.x + ay * p.y: user units to canvas pixels. The device
// draws every shape through its current transform, so the same calls draw in canvas pixels
// (identity) or in world units (a camera's map composed with an object's pose).
struct Xform2D {
    Vec2 ax{1.f, 0.f};
    Vec2 ay{0.f, 1.f};
    Vec2 origin{0.f, 0.f};

    Vec2 Apply(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
    Vec2 ApplyVector(Vec2 v) const { return ax * v.x + ay * v.y; }
    // this after inner: (this * inner).Apply(p) == Apply(inner.Apply(p)).
    Xform2D operator*(const Xform2D& inner) const {
        return Xform2D{ApplyVector(inner.ax), ApplyVector(inner.ay), Apply(inner.origin)};
    }
    float Determinant() const { return ax.x * ay.y - ax.y * ay.x; }
    // Mean length scale (square root of the area factor).
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
    Xform2D Inverse() const {
        const float d = Determinant();
        const float inv = d != 0.f ? 1.f / d : 0.f;
        Xform2D r;
        r.ax = Vec2(ay.y, -ax.y) * inv;
        r.ay = Vec2(-ay.x, ax.x) * inv;
        r.origin = -(r.ax * origin.x + r.ay * origin.y);
        return r;
    }
    static Xform2D Identity() { return Xform2D{}; }
    // Translate * rotate (degrees, counter-clockwise in a y-up space) * scale.
    static Xform2D TRS(Vec2 translation, float degrees, Vec2 scale) {
        const float rad = degrees * 0.017453292519943295f;
        const float c = std::cos(rad), s = std::sin(rad);
        return Xform2D{Vec2(c, s) * scale.x, Vec2(-s, c) * scale.y, translation};
    }
};

// How a canvas of `canvas` size sits in an output of `output` size: uniformly scaled to fit,
// centred, with bars on the two remaining sides. The viewport is whole output pixels.
struct Letterbox {
    Vec2 canvas{kCanvasWidth, kCanvasHeight};
    Vec2 output{kCanvasWidth, kCanvasHeight};
    float scale = 1.f;                           // output pixels per canvas pixel
    Vec2 offset{0.f, 0.f};                       // top left of the viewport in output pixels
    Vec2 viewport{kCanvasWidth, kCanvasHeight};  // viewport size in output pixels

    static Letterbox Fit(Vec2 canvasSize, Vec2 outputSize) {
        Letterbox lb;
        lb.canvas = canvasSize;
        lb.output = outputSize;
        if (canvasSize.x <= 0.f || canvasSize.y <= 0.f || outputSize.x <= 0.f || outputSize.y <= 0.f) {
            lb.scale = 1.f;
            lb.viewport = canvasSize;
            return lb;
        }
        const float s = std::fmin(outputSize.x / canvasSize.x, outputSize.y / canvasSize.y);
        lb.viewport =
            Vec2(std::fmax(1.f, std::round(canvasSize.x * s)), std::fmax(1.f, std::round(canvasSize.y * s)));
        lb.scale = lb.viewport.y / canvasSize.y;
        lb.offset = Vec2(std::floor((outputSize.x - lb.viewport.x) * 0.5f),
                         std::floor((outputSize.y - lb.viewport.y) * 0.5f));
        return lb;
    }
    Vec2 OutputToCanvas(Vec2 p) const { return (p - offset) / scale; }
    Vec2 CanvasToOutput(Vec2 c) const { return offset + c * scale; }
    // Whether an output point falls on the canvas rather than on a bar.
    bool OnCanvas(Vec2 p) const {
        return p.x >= offset.x && p.y >= offset.y && p.x < offset.x + viewport.x &&
               p.y < offset.y + viewport.y;
    }
};

}  // namespace pw
