// Draws the game's icon with its own renderer, headless, and writes it as PNG files in the sizes a
// desktop looks for: DIR/hicolor/NxN/apps/NAME.png. The picture is the game's grinder wheel (steel
// rim, dark web, three spokes, brass hub, the teeth around it) under a falling block, on the field's
// evening-blue gradient, in a rounded square with a transparent surround.
//
//   pebblewick_icon DIR NAME
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderDevice.h"

namespace {

constexpr int kArt = 540;  // drawn at the canvas width, then scaled down
constexpr float kPi = 3.14159265f;
// The tile, a rounded square: everything is drawn inside it, and outside it the icon is clear.
constexpr float kTileInset = 0.04f * kArt;
constexpr float kTileRadius = 0.2f * kArt;
const int kSizes[] = {512, 256, 128, 64, 48, 32};

// The same colours as the field's grinder and blocks.
const pw::Color kSteel = pw::Color::Hex(0x5E6B7E);
const pw::Color kSteelLight = pw::Color::Hex(0x8C98AA);
const pw::Color kSteelDark = pw::Color::Hex(0x3A4454);
const pw::Color kRim = pw::Color(0.03f, 0.04f, 0.07f, 0.6f);
const pw::Color kBrass = pw::Color::Hex(0xC79A45);
const pw::Color kGraphite = pw::Color::Hex(0x9A9DA3);
const pw::Color kGold = pw::Color::Hex(0xFFD75E);

void DrawIcon(pw::RenderDevice& d) {
    const float s = static_cast<float>(kArt);
    d.BeginFrame(pw::Color(0.f, 0.f, 0.f, 0.f));
    // The tile: the field's sky gradient in a rounded square, drawn band by band through a clip.
    const pw::RectF tile(kTileInset, kTileInset, s - 2.f * kTileInset, s - 2.f * kTileInset);
    const pw::Color top = pw::Color::Hex(0x33466A), bottom = pw::Color::Hex(0x10141E);
    constexpr int kBands = 64;
    for (int i = 0; i < kBands; ++i) {
        const float y0 = tile.y + tile.h * static_cast<float>(i) / kBands;
        const float y1 = tile.y + tile.h * static_cast<float>(i + 1) / kBands;
        d.PushClip(pw::RectF(tile.x, y0, tile.w, y1 - y0 + 0.5f));
        d.FillRoundedRect(tile, kTileRadius, top.Lerp(bottom, (static_cast<float>(i) + 0.5f) / kBands));
        d.PopClip();
    }

    // The grinder, low in the tile.
    const pw::Vec2 c(s * 0.5f, s * 0.6f);
    const float r = s * 0.25f;
    // Teeth: steel triangles standing out of the rim.
    const int teeth = 10;
    for (int i = 0; i < teeth; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(teeth) + 0.2f;
        const pw::Vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
        const pw::Vec2 tooth[3] = {c + dir * (r * 0.9f) + side * (r * 0.17f), c + dir * (r * 1.28f),
                                   c + dir * (r * 0.9f) - side * (r * 0.17f)};
        d.FillPolygon(tooth, 3, kSteelLight);
    }
    pw::GearShape rim{r, r - s * 0.016f, 36, 0.5f, 0.7f, 0.f};
    d.FillCircle(c + pw::Vec2(s * 0.012f, s * 0.02f), r * 1.02f, pw::Color(0.f, 0.f, 0.f, 0.35f));  // shadow
    d.FillGear(c, rim, 0.f, kSteel);
    d.StrokeCircle(c, r, s * 0.012f, kRim);
    d.FillCircle(c, r * 0.8f, kSteelDark);
    for (int i = 0; i < 3; ++i)
        d.FillCapsule(c, {r * 1.5f, s * 0.045f}, 60.f * static_cast<float>(i) + 15.f, kSteel);
    d.FillCircle(c, s * 0.08f, kBrass);
    d.StrokeCircle(c, s * 0.08f, s * 0.01f, kRim);
    d.FillCircle(c - pw::Vec2(s * 0.02f, s * 0.025f), s * 0.025f, kGold.WithAlpha(0.55f));  // gloss

    // A graphite block falling onto it, and a chip already broken off.
    d.FillRoundedRect(pw::Vec2(s * 0.5f + 4.f, s * 0.245f + 6.f), {s * 0.25f, s * 0.2f}, s * 0.035f, -14.f,
                      pw::Color(0.f, 0.f, 0.f, 0.3f));
    d.FillRoundedRect(pw::Vec2(s * 0.5f, s * 0.245f), {s * 0.25f, s * 0.2f}, s * 0.035f, -14.f, kGraphite);
    d.FillRoundedRect(pw::Vec2(s * 0.49f, s * 0.23f), {s * 0.17f, s * 0.11f}, s * 0.025f, -14.f,
                      kGraphite.Lerp(pw::Color::White(), 0.25f));
    d.FillRoundedRect(pw::Vec2(s * 0.77f, s * 0.36f), {s * 0.08f, s * 0.065f}, s * 0.015f, 25.f, kGraphite);
    d.Present();
}

// The renderer's frames are opaque: the alpha comes from the tile's shape, with a pixel of soft edge.
void CutOutTile(std::vector<std::uint8_t>& art) {
    const float half = 0.5f * kArt - kTileInset, inner = half - kTileRadius;
    for (int y = 0; y < kArt; ++y)
        for (int x = 0; x < kArt; ++x) {
            const float px = std::fabs(static_cast<float>(x) + 0.5f - 0.5f * kArt) - inner;
            const float py = std::fabs(static_cast<float>(y) + 0.5f - 0.5f * kArt) - inner;
            const float outside =
                std::hypot(std::max(px, 0.f), std::max(py, 0.f)) + std::min(std::max(px, py), 0.f);
            const float coverage = std::clamp(kTileRadius - outside + 0.5f, 0.f, 1.f);
            art[(static_cast<size_t>(y) * kArt + static_cast<size_t>(x)) * 4u + 3u] =
                static_cast<std::uint8_t>(std::lround(coverage * 255.f));
        }
}

// Area-averaged downscale of a square RGBA image (premultiplied while averaging, so the transparent
// surround does not darken the edge).
std::vector<std::uint8_t> Scale(const std::vector<std::uint8_t>& src, int from, int to) {
    std::vector<std::uint8_t> out(static_cast<size_t>(to) * static_cast<size_t>(to) * 4u);
    const double step = static_cast<double>(from) / to;
    for (int y = 0; y < to; ++y)
        for (int x = 0; x < to; ++x) {
            const int x0 = static_cast<int>(x * step),
                      x1 = std::max(x0 + 1, static_cast<int>((x + 1) * step));
            const int y0 = static_cast<int>(y * step),
                      y1 = std::max(y0 + 1, static_cast<int>((y + 1) * step));
            double acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = y0; sy < std::min(y1, from); ++sy)
                for (int sx = x0; sx < std::min(x1, from); ++sx) {
                    const std::uint8_t* p =
                        &src[(static_cast<size_t>(sy) * static_cast<size_t>(from) + static_cast<size_t>(sx)) *
                             4u];
                    const double a = p[3] / 255.0;
                    for (int k = 0; k < 3; ++k) acc[k] += p[k] * a;
                    acc[3] += p[3];
                    ++n;
                }
            std::uint8_t* q =
                &out[(static_cast<size_t>(y) * static_cast<size_t>(to) + static_cast<size_t>(x)) * 4u];
            const double alpha = n ? acc[3] / n : 0.0;
            for (int k = 0; k < 3; ++k)
                q[k] = static_cast<std::uint8_t>(
                    alpha > 0.0 ? std::clamp(acc[k] / n / (alpha / 255.0), 0.0, 255.0) : 0.0);
            q[3] = static_cast<std::uint8_t>(std::lround(alpha));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR NAME\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string name = argv[2];
    pw::RenderDevice device;
    pw::RenderDevice::Options options;
    options.headless = true;
    options.width = 540;
    options.height = 960;
    std::string error;
    if (!device.Open(options, &error)) {
        std::fprintf(stderr, "pebblewick_icon: cannot open the offscreen surface: %s\n", error.c_str());
        return 1;
    }
    DrawIcon(device);
    std::vector<std::uint8_t> canvas;
    int w = 0, h = 0;
    if (!device.ReadCanvasPixels(canvas, w, h) || w < kArt || h < kArt) {
        std::fprintf(stderr, "pebblewick_icon: cannot read the drawing back\n");
        return 1;
    }
    // The top square of the canvas holds the art.
    std::vector<std::uint8_t> art(static_cast<size_t>(kArt) * kArt * 4u);
    for (int y = 0; y < kArt; ++y)
        std::copy_n(&canvas[static_cast<size_t>(y) * static_cast<size_t>(w) * 4u], kArt * 4,
                    &art[static_cast<size_t>(y) * kArt * 4u]);
    CutOutTile(art);
    for (int size : kSizes) {
        const std::filesystem::path folder =
            dir / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::vector<std::uint8_t> px = Scale(art, kArt, size);
        if (!pw::WritePngAtomic((folder / (name + ".png")).string(), px.data(), size, size, &error)) {
            std::fprintf(stderr, "pebblewick_icon: %s\n", error.c_str());
            return 1;
        }
    }
    device.Close();
    return 0;
}
