// The headless device: shapes and text land where they should, screenshots round-trip
// through PNG, the text cache serves repeated labels, and the canvas maps into windows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/FramePacer.h"
#include "platform/render/Geometry.h"
#include "platform/render/RenderDevice.h"
#include "support/PngImage.h"

namespace {

using Image = pwtest::RgbaImage;
using pwtest::ReadPng;

::testing::AssertionResult Near(const std::uint8_t* px, pw::Color c, int tolerance = 6) {
    const int want[3] = {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                         static_cast<int>(c.b * 255 + 0.5f)};
    for (int k = 0; k < 3; ++k)
        if (std::abs(px[k] - want[k]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << int(px[0]) << "," << int(px[1]) << "," << int(px[2]) << ") wanted ("
                   << want[0] << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/pw-render-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const char* name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

constexpr pw::Color kBackground = pw::Color::Hex(0x203040);
constexpr pw::Color kRed = pw::Color::Hex(0xE03020);
constexpr pw::Color kBlue = pw::Color::Hex(0x2060E0);
constexpr pw::Color kGreen = pw::Color::Hex(0x30C050);

// What kRed at half alpha blended once over kBackground looks like.
const pw::Color kHalfRedOnBackground(kBackground.r + (kRed.r - kBackground.r) * 0.5f,
                                     kBackground.g + (kRed.g - kBackground.g) * 0.5f,
                                     kBackground.b + (kRed.b - kBackground.b) * 0.5f, 1.f);

class HeadlessDevice : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(device.Open(pw::RenderDevice::Options{.headless = true}, &error)) << error;
    }
    pw::RenderDevice device;
};

TEST_F(HeadlessDevice, ShapesAndTextLandInTheScreenshot) {
    EXPECT_FLOAT_EQ(device.outputScale(), 1.f);
    device.BeginFrame(kBackground);
    device.FillCircle({135, 200}, 60, kRed);
    device.FillRoundedRect(pw::RectF(300, 150, 180, 100), 24, kBlue);
    // A wheel with a hub hole: teeth out to 100, hole of 30 shows the background.
    pw::GearShape gear;
    gear.outerRadius = 100;
    gear.rootRadius = 80;
    gear.teeth = 10;
    gear.holeRadius = 30;
    device.FillGear({270, 600}, gear, 0.f, kGreen);
    // Through a transform: a 1x1 unit square scaled 40x at (100, 850).
    device.SetTransform(pw::Xform2D::TRS({100, 850}, 0.f, {40, 40}));
    device.FillRoundedRect({0, 0}, {1, 1}, 0.f, 45.f, kRed);
    device.ResetTransform();
    ASSERT_TRUE(device.fontsLoaded());
    pw::TextStyle style;
    style.size = 48;
    style.bold = true;
    style.color = pw::Color::White();
    style.align = pw::TextAlign::Center;
    const float width = device.DrawText("Pebblewick", {270, 380}, style);
    EXPECT_GT(width, 150.f);
    EXPECT_NEAR(width, device.MeasureText("Pebblewick", 48, true), 1.f);
    device.Present();

    TempDir dir;
    const std::string path = dir.File("shot.png");
    std::string error;
    ASSERT_TRUE(device.SaveScreenshot(path, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    Image img;
    ASSERT_TRUE(ReadPng(path, img));
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);

    EXPECT_TRUE(Near(img.at(135, 200), kRed));
    EXPECT_TRUE(Near(img.at(135 + 55, 200), kRed));
    EXPECT_TRUE(Near(img.at(135 + 66, 200), kBackground));
    EXPECT_TRUE(Near(img.at(390, 200), kBlue));
    EXPECT_TRUE(Near(img.at(302, 152), kBackground)) << "rounded corner stays clear";
    EXPECT_TRUE(Near(img.at(270 + 90, 600), kGreen)) << "tooth centred on angle 0";
    EXPECT_TRUE(Near(img.at(270 + 50, 600), kGreen));
    EXPECT_TRUE(Near(img.at(270, 600), kBackground)) << "hub hole";
    EXPECT_TRUE(Near(img.at(5, 5), kBackground));
    // The square turned 45 degrees reaches out to 28 px along x, not its corner at 20.
    EXPECT_TRUE(Near(img.at(100 + 26, 850), kRed));
    EXPECT_TRUE(Near(img.at(100 + 19, 850 - 19), kBackground));
    // Text: bright pixels inside its box, none left of it.
    int bright = 0;
    for (int y = 380; y < 440; ++y)
        for (int x = 270 - static_cast<int>(width / 2); x < 270 + static_cast<int>(width / 2); ++x)
            bright += img.at(x, y)[0] > 200 && img.at(x, y)[2] > 200;
    EXPECT_GT(bright, 200);
    EXPECT_TRUE(Near(img.at(270 - static_cast<int>(width / 2) - 8, 405), kBackground));
}

TEST_F(HeadlessDevice, ClipLimitsDrawingAndGradientShades) {
    device.BeginFrame(kBackground);
    device.FillVerticalGradient(pw::RectF(0, 0, 540, 300), pw::Color::Black(), pw::Color::White());
    device.PushClip(pw::RectF(0, 400, 270, 200));
    device.FillRect(pw::RectF(0, 300, 540, 400), kRed);
    device.PopClip();
    device.Present();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(device.ReadCanvasPixels(px, w, h));
    Image img{w, h, px};
    EXPECT_LT(img.at(10, 10)[0], 20);
    EXPECT_NEAR(img.at(10, 150)[0], 128, 6);
    EXPECT_GT(img.at(10, 295)[0], 240);
    EXPECT_TRUE(Near(img.at(100, 500), kRed));
    EXPECT_TRUE(Near(img.at(400, 500), kBackground));
    EXPECT_TRUE(Near(img.at(100, 350), kBackground));
}

// Filled outlines are filled row by row: a turned translucent rect covers its area once (one
// blend, no gaps, nothing outside), and a gear keeps its hole and the gaps between its teeth.
TEST_F(HeadlessDevice, TurnedAndToothedFillsCoverTheirAreaOnce) {
    device.BeginFrame(kBackground);
    device.FillRoundedRect(pw::Vec2(150.f, 200.f), pw::Vec2(200.f, 100.f), 10.f, 30.f, kRed.WithAlpha(0.5f));
    pw::GearShape gear{100.f, 80.f, 12, 0.5f, 0.6f, 30.f};
    device.FillGear(pw::Vec2(300.f, 600.f), gear, 7.f, kGreen);
    device.Present();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(device.ReadCanvasPixels(px, w, h));
    Image img{w, h, px};
    const pw::Color& half = kHalfRedOnBackground;
    int covered = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) {
            const std::uint8_t* p = img.at(x, y);
            if (!Near(p, kBackground, 2)) ++covered;
            // Every pixel well inside is blended once.
            const float dx = static_cast<float>(x) + 0.5f - 150.f, dy = static_cast<float>(y) + 0.5f - 200.f;
            const float u = dx * 0.8660254f + dy * 0.5f, v = -dx * 0.5f + dy * 0.8660254f;
            if (std::fabs(u) < 85.f && std::fabs(v) < 40.f) {
                EXPECT_TRUE(Near(p, half, 4)) << x << "," << y;
            }
        }
    // 200 x 100 less the corners' bit, plus the feathered rim (600 pixels around).
    EXPECT_NEAR(covered, 20000, 700);
    EXPECT_TRUE(Near(img.at(300, 600), kBackground));        // the hole
    EXPECT_TRUE(Near(img.at(300 + 60, 600), kGreen));        // the web
    EXPECT_TRUE(Near(img.at(300, 600 - 105), kBackground));  // beyond the tips
}

// A wide translucent ring (filled row by row) is blended once everywhere inside its band,
// and nothing is drawn in its hole or beyond it.
TEST_F(HeadlessDevice, AWideRingCoversItsBandOnce) {
    device.BeginFrame(kBackground);
    device.StrokeCircle({270.f, 480.f}, 200.f, 60.f, kRed.WithAlpha(0.5f));
    device.Present();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(device.ReadCanvasPixels(px, w, h));
    Image img{w, h, px};
    const pw::Color& half = kHalfRedOnBackground;
    int wrong = 0;
    for (int y = 270; y < 690; ++y)
        for (int x = 60; x < 480; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 270.f, dy = static_cast<float>(y) + 0.5f - 480.f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const std::uint8_t* p = img.at(x, y);
            if (d > 142.f && d < 198.f) wrong += !Near(p, half, 4);
            if (d < 138.f || d > 202.f) wrong += !Near(p, kBackground, 1);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(HeadlessDevice, RepeatedLabelsReuseTheirTextureInAnyColour) {
    pw::TextStyle style;
    style.size = 20;
    const char* labels[] = {"Cash", "Gems", "1.25M", "Upgrade"};
    for (int frame = 0; frame < 30; ++frame) {
        device.BeginFrame(kBackground);
        style.color = pw::Color(1, 1, 1, 1.f - frame / 30.f);  // a fading label
        for (int i = 0; i < 4; ++i) device.DrawText(labels[i], {20, 40.f + 30.f * i}, style);
        device.Present();
    }
    EXPECT_EQ(device.textCacheSize(), 4u);
    EXPECT_EQ(device.textRasterCount(), 4u);
    // A new string is one more; the cache never grows past its capacity.
    device.DrawText("Cash ", {20, 400}, style);
    EXPECT_EQ(device.textRasterCount(), 5u);
    std::string label;
    for (int i = 0; i < 700; ++i) {
        label = "n" + std::to_string(i);
        device.DrawText(label, {20, 500}, style);
    }
    EXPECT_LE(device.textCacheSize(), 512u);
    device.DrawText("n699", {20, 500}, style);
    EXPECT_EQ(device.textRasterCount(), 705u) << "the most recent entry is still cached";
    // Large lines are bounded by their pixels too (a million canvas pixels at this output),
    // well before the entries run out.
    style.size = 40;
    const std::uint64_t rastered = device.textRasterCount();
    for (int i = 0; i < 300; ++i)
        device.DrawText("A long line of text, number " + std::to_string(i), {20, 600}, style);
    EXPECT_LT(device.textCacheSize(), 200u);
    EXPECT_LE(device.cacheBytes(), std::size_t{1024 * 1024 * 5 + 256 * 1024});
    device.DrawText("A long line of text, number 299", {20, 600}, style);
    EXPECT_EQ(device.textRasterCount(), rastered + 300u);
}

// One cached line drawn in turn in two colours (the second translucent) and in the first again:
// each time the glyphs show the colour asked for, and the first colour's pixels come back exactly.
TEST_F(HeadlessDevice, ACachedLineShowsEachColourItIsDrawnIn) {
    pw::TextStyle style;
    style.size = 48;
    style.bold = true;
    auto frame = [&](pw::Color c, std::vector<std::uint8_t>& px) {
        device.BeginFrame(kBackground);
        style.color = c;
        device.DrawText("Pebblewick", {40, 400}, style);
        device.Present();
        int w = 0, h = 0;
        ASSERT_TRUE(device.ReadCanvasPixels(px, w, h));
    };
    std::vector<std::uint8_t> red, blue, again;
    frame(kRed, red);
    frame(kBlue.WithAlpha(0.5f), blue);
    frame(kRed, again);
    EXPECT_EQ(device.textRasterCount(), 1u);
    EXPECT_TRUE(red == again);
    const pw::Color halfBlue(0.5f * (kBackground.r + kBlue.r), 0.5f * (kBackground.g + kBlue.g),
                             0.5f * (kBackground.b + kBlue.b), 1.f);
    auto near = [](const std::uint8_t* p, pw::Color c, int tolerance) {
        const float want[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            if (std::abs(p[k] - static_cast<int>(want[k] * 255.f + 0.5f)) > tolerance) return false;
        return true;
    };
    int solidRed = 0, solidBlue = 0, other = 0;
    for (size_t i = 0; i + 3 < red.size(); i += 4) {
        solidRed += near(&red[i], kRed, 3);
        solidBlue += near(&blue[i], halfBlue, 3);
        // Where the red line shows nothing the translucent blue one shows nothing either.
        if (near(&red[i], kBackground, 0)) other += !near(&blue[i], kBackground, 0);
    }
    EXPECT_GT(solidRed, 500);
    EXPECT_NEAR(solidBlue, solidRed, solidRed / 10);
    EXPECT_EQ(other, 0);
}

TEST_F(HeadlessDevice, ScreenshotToAMissingFolderFailsAndWritesNothing) {
    device.BeginFrame(kBackground);
    device.Present();
    TempDir dir;
    std::string error;
    EXPECT_FALSE(device.SaveScreenshot(dir.File("missing/shot.png"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(device.SaveScreenshot("", &error));
}

TEST(RenderDeviceWindowed, DummyDisplayLetterboxesAndStillScreenshots) {
    // Under the dummy video driver a window exists without a display: software renderer,
    // frame texture, canvas centred between bars.
    pw::RenderDevice device;
    std::string error;
    pw::RenderDevice::Options options;
    options.width = 1080;
    options.height = 960;
    if (!device.Open(options, &error)) GTEST_SKIP() << "no window possible here: " << error;
    EXPECT_FLOAT_EQ(device.windowLetterbox().offset.x, 270.f);
    EXPECT_EQ(device.WindowToCanvas({270 + 135, 480}), pw::Vec2(135, 480));
    device.BeginFrame(kBackground);
    device.FillCircle({270, 480}, 100, kRed);
    device.Present();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(device.ReadCanvasPixels(px, w, h));
    Image img{w, h, px};
    ASSERT_EQ(w, 540);
    EXPECT_TRUE(Near(img.at(270, 480), kRed));
    EXPECT_TRUE(Near(img.at(20, 20), kBackground));
}

TEST(RenderDeviceWindowed, LiveResizeCentresTheFrameAndMapsPointsIntoIt) {
    // After each resize the frame is scaled and centred between bars in the window, the
    // picture (output) and the taps (window units) use the same rectangle, and a window point
    // maps to the canvas point drawn there.
    pw::RenderDevice device;
    std::string error;
    if (!device.Open(pw::RenderDevice::Options{}, &error))
        GTEST_SKIP() << "no window possible here: " << error;
    pw::Engine engine;
    struct Case {
        int w, h;
        float scale;      // window units per canvas pixel
        pw::Vec2 offset;  // top left of the frame in the window
        pw::Vec2 frame;   // frame size in the window
    };
    const Case cases[] = {
        {1080, 960, 1.f, {270, 0}, {540, 960}},    // wide: bars left and right
        {540, 1200, 1.f, {0, 120}, {540, 960}},    // tall: bars above and below
        {1080, 1920, 2.f, {0, 0}, {1080, 1920}},   // twice the canvas, no bars
        {800, 600, 0.625f, {231, 0}, {338, 600}},  // landscape and smaller than the canvas
        {270, 900, 0.5f, {0, 210}, {270, 480}},    // narrow
        {135, 240, 0.25f, {0, 0}, {135, 240}},     // the smallest window
        {540, 960, 1.f, {0, 0}, {540, 960}},       // back to the start
    };
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        device.ResizeWindow(c.w, c.h);
        pw::AppEvents events;
        device.PumpEvents(engine, events);
        EXPECT_TRUE(events.resized) << size;
        for (const pw::Letterbox* lb : {&device.windowLetterbox(), &device.outputLetterbox()}) {
            EXPECT_EQ(lb->output, pw::Vec2(c.w, c.h)) << size;
            EXPECT_FLOAT_EQ(lb->scale, c.scale) << size;
            EXPECT_EQ(lb->offset, c.offset) << size;
            EXPECT_EQ(lb->viewport, c.frame) << size;
        }
        // Window point -> canvas point: the frame's corners and centre, and a bar.
        EXPECT_EQ(device.WindowToCanvas(c.offset), pw::Vec2(0, 0)) << size;
        const pw::Vec2 far = device.WindowToCanvas(c.offset + c.frame);
        EXPECT_NEAR(far.x, 540.f, 1.f) << size;
        EXPECT_NEAR(far.y, 960.f, 1.f) << size;
        const pw::Vec2 centre = device.WindowToCanvas(pw::Vec2(c.w, c.h) * 0.5f);
        EXPECT_NEAR(centre.x, 270.f, 1.f) << size;
        EXPECT_NEAR(centre.y, 480.f, 1.f) << size;
        if (c.offset.x > 0) {
            EXPECT_LT(device.WindowToCanvas({c.offset.x - 2, 10}).x, 0.f) << size;
        }
        // The frame is drawn at the new resolution: still a whole canvas to read back.
        device.BeginFrame(kBackground);
        device.FillCircle({270, 480}, 100, kRed);
        device.Present();
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(device.ReadCanvasPixels(px, w, h)) << size;
        Image img{w, h, px};
        EXPECT_TRUE(Near(img.at(270, 480), kRed)) << size;
        EXPECT_TRUE(Near(img.at(20, 20), kBackground)) << size;
    }
}

TEST(Letterbox, MapsWindowPixelsToTheCanvas) {
    struct Case {
        pw::Vec2 window;
        float scale;
        pw::Vec2 offset;
    };
    const Case cases[] = {
        {{540, 960}, 1.f, {0, 0}},         // exact
        {{1920, 1080}, 1.125f, {656, 0}},  // wide: bars left and right
        {{540, 1200}, 1.f, {0, 120}},      // tall: bars above and below
        {{1080, 1920}, 2.f, {0, 0}},       // HiDPI drawable of the default window
    };
    for (const Case& c : cases) {
        const pw::Letterbox lb = pw::Letterbox::Fit({540, 960}, c.window);
        EXPECT_FLOAT_EQ(lb.scale, c.scale) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(lb.offset, c.offset) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(lb.OutputToCanvas(lb.offset), pw::Vec2(0, 0));
        const pw::Vec2 centre = lb.OutputToCanvas(c.window * 0.5f);
        EXPECT_NEAR(centre.x, 270.f, 0.5f);
        EXPECT_NEAR(centre.y, 480.f, 0.5f);
        const pw::Vec2 p{123.f, 456.f};
        const pw::Vec2 back = lb.OutputToCanvas(lb.CanvasToOutput(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    const pw::Letterbox wide = pw::Letterbox::Fit({540, 960}, {1920, 1080});
    EXPECT_FALSE(wide.OnCanvas({100, 500})) << "left bar";
    EXPECT_TRUE(wide.OnCanvas({960, 500}));
    EXPECT_LT(wide.OutputToCanvas({100, 500}).x, 0.f);
}

TEST(Geometry, GearOutlineStaysBetweenRootAndTipWithTeethOnTheirAngles) {
    pw::GearShape g;
    g.outerRadius = 2.f;
    g.rootRadius = 1.5f;
    g.teeth = 8;
    std::vector<pw::Vec2> pts;
    pw::geometry::Gear(pts, g, 3);
    int tips = 0;
    for (const pw::Vec2& p : pts) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_GE(r, 1.5f - 1e-4f);
        EXPECT_LE(r, 2.f + 1e-4f);
        if (r > 1.999f) {
            ++tips;
            // Every tip point lies within a tip half-width of a multiple of 45 degrees.
            const float deg = std::atan2(p.y, p.x) * 57.29578f;
            const float off = std::fabs(std::remainder(deg, 45.f));
            EXPECT_LE(off, 0.5f * 45.f * g.toothWidth * g.tipWidth + 1e-3f);
        }
    }
    EXPECT_EQ(tips, 8 * 4);
}

TEST(FramePacer, SleepsToTheDueTimeAndDoesNotBurstAfterAStall) {
    const double iv = 1.0 / 60.0;
    auto early = pw::FramePacer::Plan(0.010, iv, iv);
    EXPECT_NEAR(early.sleep, iv - 0.010, 1e-9);
    EXPECT_NEAR(early.nextDue, 2 * iv, 1e-9);
    auto late = pw::FramePacer::Plan(iv + 0.002, iv, iv);  // a little late: keep the cadence
    EXPECT_EQ(late.sleep, 0.0);
    EXPECT_NEAR(late.nextDue, 2 * iv, 1e-9);
    auto stalled = pw::FramePacer::Plan(1.0, iv, iv);  // far behind: start afresh
    EXPECT_EQ(stalled.sleep, 0.0);
    EXPECT_NEAR(stalled.nextDue, 1.0 + iv, 1e-9);
    pw::FramePacer pacer;
    pacer.Configure(-1, 120, false);
    EXPECT_NEAR(pacer.interval(), 1.0 / 120.0, 1e-9);
    pacer.Configure(60, 120, false);
    EXPECT_NEAR(pacer.interval(), iv, 1e-9);
}

}  // namespace
