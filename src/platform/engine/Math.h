#pragma once
// Vector and colour types shared by the whole game. Positions are metres in world space
// (screen pixels in the interface), rotations are degrees about z, counter-clockwise.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace pw {

using Vec2 = glm::vec2;

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    // From 0xRRGGBB, the way designers write colours.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.f) {
        return Color(((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha);
    }
    constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
    // Mixes toward `other` by t in 0..1.
    constexpr Color Lerp(const Color& other, float t) const {
        return Color(r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
                     a + (other.a - a) * t);
    }
    constexpr Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return Color(1, 1, 1, 1); }
    static constexpr Color Black() { return Color(0, 0, 0, 1); }
    static constexpr Color Clear() { return Color(0, 0, 0, 0); }
};

}  // namespace pw
