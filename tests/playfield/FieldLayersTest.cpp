// The field's static layers (background gradient with the works behind the field, the
// vignette over it) and large interface panels drawn from the render device's caches must
// look as they do drawn shape by shape, and the caches must be drawn again exactly when what
// they show changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "playfield/FieldBackdrop.h"
#include "playfield/PlayFieldLayout.h"

namespace {

// The canvas as last drawn, RGBA.
std::vector<std::uint8_t> Pixels(pw::RenderDevice& device) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(device.ReadCanvasPixels(px, w, h));
    return px;
}

// Panel backgrounds and frames as the interface draws them: large upright rounded rects,
// translucent and opaque, at whole and fractional positions, over the field.
class Panels : public pw::OverlayDrawer {
public:
    void DrawOverlay(pw::RenderDevice& d) override {
        d.FillRoundedRect(pw::RectF(10.f, 340.f, 520.f, 470.f), 18.f, pw::Color(0.1f, 0.13f, 0.2f, 0.92f));
        d.StrokeRoundedRect(pw::RectF(10.f, 340.f, 520.f, 470.f), 18.f, 2.f, pw::Color::Hex(0x3A4A6A));
        d.FillRoundedRect(pw::RectF(20.5f, 462.25f, 499.f, 108.5f), 12.f, pw::Color::Hex(0x252E44));
        d.FillRoundedRect(pw::RectF(357.f, 477.f, 151.f, 81.f), 10.f, pw::Color(0.3f, 0.35f, 0.45f, 0.5f));
        d.FillRect(pw::RectF(0.f, 120.f, 540.f, 8.f), pw::Color(0.f, 0.f, 0.f, 0.4f));
    }
};

class FieldLayers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(device.Open(pw::RenderDevice::Options{.headless = true}, &error)) << error;
        renderer.AddOverlay(&panels, 0);
        engine.scenes().RegisterScene("Field", [this](pw::Scene& s) {
            auto* camera = s.CreateGameObject("Main Camera")->AddComponent<pw::Camera>();
            camera->orthographicSize = game::field::kCameraHalfHeight;
            backdrop = s.CreateGameObject("Backdrop")->AddComponent<game::FieldBackdrop>();
            backdrop->sortingOrder = -100;
            s.CreateGameObject("Vignette")->AddComponent<game::FieldVignette>()->sortingOrder = 100;
        });
        engine.scenes().LoadScene("Field");
    }
    std::vector<std::uint8_t> Frame() {
        engine.Frame(1.f / 60.f, &renderer);
        return Pixels(device);
    }

    pw::RenderDevice device;
    pw::SceneRenderer renderer{device};
    Panels panels;
    pw::Engine engine;
    game::FieldBackdrop* backdrop = nullptr;
};

struct Difference {
    int largest = 0;    // of any channel, 0..255
    int pixels = 0;     // pixels with a channel off by more than 10
    double mean = 0.0;  // of every pixel's largest channel difference
};

Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4, ++n) {
        int worst = 0;
        for (size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(a[i + k]) - int(b[i + k])));
        d.largest = std::max(d.largest, worst);
        if (worst > 10) ++d.pixels;
        sum += worst;
    }
    d.mean = n ? sum / static_cast<double>(n) : 0.0;
    return d;
}

// A headless device and one loaded scene: a camera over a dark background, then what `build`
// adds. Frame() runs and draws a frame; DirectFrame() draws one shape by shape, the caches off.
struct SpriteScene {
    bool Open(const pw::RenderDevice::Options& options, const std::function<void(pw::Scene&)>& build,
              std::string& error) {
        if (!device.Open(options, &error)) return false;
        engine.scenes().RegisterScene("Sprites", [build](pw::Scene& s) {
            s.CreateGameObject("Main Camera")->AddComponent<pw::Camera>()->backgroundColor =
                pw::Color::Hex(0x101820);
            build(s);
        });
        engine.scenes().LoadScene("Sprites");
        return true;
    }
    std::vector<std::uint8_t> Frame() {
        engine.Frame(1.f / 60.f, &renderer);
        return Pixels(device);
    }
    std::vector<std::uint8_t> DirectFrame() {
        device.SetCaching(false);
        std::vector<std::uint8_t> px = Frame();
        device.SetCaching(true);
        return px;
    }

    pw::RenderDevice device;
    pw::SceneRenderer renderer{device};
    pw::Engine engine;
};

TEST_F(FieldLayers, CachedPictureMatchesTheShapesDrawnOneByOne) {
    device.SetCaching(false);
    const std::vector<std::uint8_t> direct = Frame();
    device.SetCaching(true);
    const std::vector<std::uint8_t> first = Frame();  // layers and masks drawn
    const std::vector<std::uint8_t> kept = Frame();   // everything from the caches
    ASSERT_EQ(direct.size(), size_t{540 * 960 * 4});
    // Shape by shape, every translucent shape rounds the frame down by up to a level (nine
    // vignette rings over the works: up to about 8); a layer rounds once. Masks snap sizes to
    // 1/16 px, which moves a few corner pixels of a feathered edge further.
    for (const auto* cached : {&first, &kept}) {
        const Difference d = Compare(direct, *cached);
        EXPECT_LT(d.mean, 2.0);
        EXPECT_LE(d.pixels, 40);
        EXPECT_LE(d.largest, 24);
    }
    EXPECT_EQ(Compare(first, kept).largest, 0);
}

TEST_F(FieldLayers, LayersAreDrawnAgainOnlyWhenTheirContentChanges) {
    Frame();
    const std::uint64_t drawn = device.cacheRenderCount();
    EXPECT_GE(drawn, 2u);  // two layers, and the panels' masks
    Frame();
    Frame();
    EXPECT_EQ(device.cacheRenderCount(), drawn);

    // A new background colour: only the backdrop's layer is drawn again, and shows it.
    backdrop->top = pw::Color::Hex(0xA04020);
    const std::vector<std::uint8_t> px = Frame();
    EXPECT_EQ(device.cacheRenderCount(), drawn + 1);
    const std::uint8_t* topRight = &px[(2 * 540 + 537) * 4];  // above the panels, beside the works
    EXPECT_GT(int(topRight[0]), int(topRight[2]));
}

// Layers over a white floor: one clear in places, with small marks scattered in its clear
// middle (which must be copied though far apart) and a stripe of one pixel at its side; one a
// wash over the whole canvas at 0.9 alpha (which must stay translucent, though it covers all).
class TranslucentLayer : public pw::Renderer2D {
public:
    bool wash = false;
    void Render(pw::RenderDevice& d, const pw::Camera&) override {
        const pw::Xform2D world = d.transform();
        d.ResetTransform();
        if (d.BeginLayer(layer_, wash ? 2 : 1)) {
            if (wash) {
                d.FillRect(pw::RectF(0.f, 0.f, 540.f, 960.f), pw::Color(0.2f, 0.3f, 0.9f, 0.9f));
            } else {
                d.FillRect(pw::RectF(0.f, 0.f, 540.f, 200.f), pw::Color(0.9f, 0.8f, 0.2f, 0.5f));
                for (int i = 0; i < 6; ++i)
                    d.FillRect(pw::RectF(20.f + 90.f * static_cast<float>(i),
                                         300.f + 70.f * static_cast<float>(i), 3.f, 3.f),
                               pw::Color(1.f, 0.f, 0.f, 0.6f));
                d.FillRect(pw::RectF(539.f, 0.f, 1.f, 960.f), pw::Color(0.2f, 1.f, 0.4f, 1.f));
            }
            d.EndLayer(layer_);
        }
        d.DrawLayer(layer_);
        d.SetTransform(world);
    }

private:
    pw::RenderLayer layer_;
};

class WhiteFloor : public pw::Renderer2D {
public:
    void Render(pw::RenderDevice& d, const pw::Camera&) override {
        const pw::Xform2D world = d.transform();
        d.ResetTransform();
        d.FillRect(pw::RectF(0.f, 0.f, 540.f, 960.f), pw::Color(1.f, 1.f, 1.f, 1.f));
        d.SetTransform(world);
    }
};

TEST(LayerPictures, TranslucentAndClearPartsShowAsDrawn) {
    for (const bool wash : {false, true})
        for (const int width : {540, 1080}) {
            SpriteScene scene;
            std::string error;
            ASSERT_TRUE(scene.Open(
                pw::RenderDevice::Options{.headless = true, .width = width, .height = width * 16 / 9},
                [wash](pw::Scene& s) {
                    s.CreateGameObject("Floor")->AddComponent<WhiteFloor>()->sortingOrder = -1;
                    s.CreateGameObject("Layer")->AddComponent<TranslucentLayer>()->wash = wash;
                },
                error))
                << error;
            const std::vector<std::uint8_t> direct = scene.DirectFrame();
            scene.Frame();
            const Difference d = Compare(direct, scene.Frame());
            EXPECT_LE(d.largest, 2) << width << (wash ? " wash" : " clear middle");
        }
}

// Sprites are copied from pictures kept at evenly spaced turns: a turned one matches the
// shapes drawn at its turn, and sprites that look alike share the pictures.
TEST(SpriteStamps, StampMatchesTheShapesAndAlikeSpritesShareIt) {
    // At 1440 x 2560 the sprite budget is at its ceiling: the bar, turning freely, keeps its
    // turns about two canvas pixels apart at its ends instead of one.
    for (const int width : {540, 1440}) {
        SpriteScene scene;
        pw::RenderDevice& device = scene.device;
        std::string error;
        pw::SpriteRenderer* bars[2] = {nullptr, nullptr};
        ASSERT_TRUE(scene.Open(
            pw::RenderDevice::Options{.headless = true, .width = width, .height = width * 16 / 9},
            [&](pw::Scene& s) {
                for (int i = 0; i < 2; ++i) {
                    pw::GameObject* go = s.CreateGameObject("Bar");
                    go->transform().setPosition(
                        {-2.f + 4.f * static_cast<float>(i), 2.f + 0.3f * static_cast<float>(i)});
                    bars[i] = go->AddComponent<pw::SpriteRenderer>();
                    bars[i]->shape =
                        pw::RoundedRectShape{{4.f, 1.f}, 0.2f};  // long along local x: shows the turn
                    bars[i]->color = pw::Color::Hex(0xE05A47);
                    bars[i]->outlineWidth = 0.08f;
                    bars[i]->gloss = 0.6f;
                    bars[i]->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.3f);
                }
            },
            error))
            << error;
        bars[0]->transform().setRotation(37.f);
        bars[1]->transform().setRotation(37.f);
        const std::uint64_t before = device.cacheRenderCount();
        const std::vector<std::uint8_t> stamped = scene.Frame();
        EXPECT_EQ(device.cacheRenderCount(), before + 2);  // one body and one shadow for both bars
        scene.Frame();
        EXPECT_EQ(device.cacheRenderCount(), before + 2);
        const std::vector<std::uint8_t> direct = scene.DirectFrame();
        // The kept turn is within half a step (under a canvas pixel, or two, at the bar's
        // ends) of the bar's, and a stamp sits on whole pixels: edges move by up to a pixel or
        // two, a band around the outlines (about 2 x 500 canvas px, the output's scale squared
        // in pixels). Turned the wrong way or placed wrong, thousands of inner canvas pixels
        // would differ.
        const float scale = static_cast<float>(width) / 540.f;
        const Difference d = Compare(direct, stamped);
        EXPECT_LT(d.mean, 1.0) << width;
        EXPECT_LE(d.pixels, static_cast<int>(2500.f * scale * scale)) << width;
    }
}

// A wheel that turns all the time has the pictures of all its kept turns drawn in the
// scene's first frame: turning it through its teeth's whole period afterwards draws none, and
// a turn drawn ahead looks like the shapes drawn at that turn.
pw::SpriteRenderer* AddWarmedWheel(pw::Scene& s) {
    pw::GameObject* go = s.CreateGameObject("Wheel");
    go->transform().setPosition({0.5f, 1.f});
    pw::SpriteRenderer* wheel = go->AddComponent<pw::SpriteRenderer>();
    wheel->shape = pw::GearShape{2.f, 1.7f, 12, 0.5f, 0.6f, 0.3f};
    wheel->color = pw::Color::Hex(0x9A8A62);
    wheel->outlineWidth = 0.05f;
    wheel->gloss = 0.3f;
    wheel->hubRadius = 0.6f;
    wheel->hubColor = pw::Color::Hex(0x5A4A32);
    wheel->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.3f);
    wheel->warmAllTurns = true;
    return wheel;
}

TEST(SpriteStamps, WarmedWheelDrawsNoPictureWhileItTurns) {
    SpriteScene scene;
    scene.renderer.warmSeconds = 60.0;  // the whole wheel, however slow the build
    pw::RenderDevice& device = scene.device;
    std::string error;
    pw::SpriteRenderer* wheel = nullptr;
    ASSERT_TRUE(scene.Open(
        pw::RenderDevice::Options{.headless = true}, [&](pw::Scene& s) { wheel = AddWarmedWheel(s); }, error))
        << error;
    const std::uint64_t before = device.cacheRenderCount();
    scene.Frame();
    const std::uint64_t warmed = device.cacheRenderCount();
    EXPECT_GT(warmed, before + 20);  // a 2-unit wheel keeps dozens of turns within 30 degrees
    std::vector<std::uint8_t> stamped;
    for (float turn = 0.f; turn <= 30.f; turn += 0.37f) {
        wheel->transform().setRotation(turn);
        stamped = scene.Frame();
    }
    EXPECT_EQ(device.cacheRenderCount(), warmed);
    const std::vector<std::uint8_t> direct = scene.DirectFrame();
    const Difference d = Compare(direct, stamped);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LE(d.pixels, 2500);
}

// The warming frame keeps to its wall-time budget: with none left, the first frame draws only
// the pictures it shows (the wheel and its shadow at today's turn), and turning draws the rest.
TEST(SpriteStamps, WarmingStopsAtItsBudget) {
    SpriteScene scene;
    scene.renderer.warmSeconds = 0.0;
    pw::RenderDevice& device = scene.device;
    std::string error;
    pw::SpriteRenderer* wheel = nullptr;
    ASSERT_TRUE(scene.Open(
        pw::RenderDevice::Options{.headless = true}, [&](pw::Scene& s) { wheel = AddWarmedWheel(s); }, error))
        << error;
    const std::uint64_t before = device.cacheRenderCount();
    scene.Frame();
    const std::uint64_t first = device.cacheRenderCount();
    EXPECT_LE(first, before + 4);
    wheel->transform().setRotation(7.f);
    scene.Frame();
    EXPECT_GT(device.cacheRenderCount(), first);
}

// Windowed, a scene after the first one shown warms over frames that are not shown: with a
// slice of no time each warms one picture, the frames stay held until every turn is kept, one
// more is drawn (and held) to fill the other caches, and the frames shown from then on draw no
// picture.
TEST(SpriteStamps, HeldFramesWarmEveryTurnBeforeTheFirstShown) {
    SpriteScene scene;
    scene.renderer.holdWhileWarming = true;
    scene.renderer.warmSliceSeconds = 0.0;
    scene.renderer.holdSeconds = 60.0;
    pw::RenderDevice& device = scene.device;
    std::string error;
    pw::SpriteRenderer* wheel = nullptr;
    ASSERT_TRUE(scene.Open(
        pw::RenderDevice::Options{.headless = true}, [](pw::Scene&) {}, error))
        << error;
    scene.Frame();
    EXPECT_TRUE(scene.renderer.lastFrameDrawn());  // the first scene shown is not held
    scene.engine.scenes().RegisterScene("Wheel", [&](pw::Scene& s) {
        s.CreateGameObject("Main Camera")->AddComponent<pw::Camera>()->backgroundColor =
            pw::Color::Hex(0x101820);
        wheel = AddWarmedWheel(s);
    });
    scene.engine.scenes().LoadScene("Wheel");
    scene.Frame();  // the switch happens at its end
    int held = 0;
    std::uint64_t drawn = device.cacheRenderCount();
    for (; held < 400; ++held) {
        scene.Frame();
        if (scene.renderer.lastFrameDrawn()) break;
        EXPECT_LE(device.cacheRenderCount(), drawn + 1) << held;  // a slice begins one picture
        drawn = device.cacheRenderCount();
    }
    EXPECT_GT(held, 20);  // dozens of turns, one a frame
    EXPECT_LT(held, 400);
    const std::uint64_t warmed = device.cacheRenderCount();
    std::vector<std::uint8_t> stamped;
    for (float turn = 0.f; turn <= 30.f; turn += 0.37f) {
        wheel->transform().setRotation(turn);
        stamped = scene.Frame();
        EXPECT_TRUE(scene.renderer.lastFrameDrawn());
    }
    EXPECT_EQ(device.cacheRenderCount(), warmed);
    const Difference d = Compare(scene.DirectFrame(), stamped);
    EXPECT_LT(d.mean, 1.0);
}

// On a dense output a large gear keeps only the quarter (teeth a multiple of four) or the half
// (an even number) of its picture, the rest copied turned: the pieces must meet where the
// whole picture would be, at a turn and a fractional position, and the cache keeps less than
// for a gear of an odd number of teeth, kept whole.
TEST(SpriteStamps, GearPiecesMeetAsTheWholePicture) {
    struct Case {
        int teeth;
        float turn;
    };
    std::size_t keptBy[3] = {0, 0, 0};
    int n = 0;
    for (const Case c : {Case{16, 7.3f}, Case{14, 11.9f}, Case{15, 4.1f}}) {
        SCOPED_TRACE(c.teeth);
        SpriteScene scene;
        pw::RenderDevice& device = scene.device;
        std::string error;
        auto build = [&](pw::Scene& s) {
            pw::GameObject* go = s.CreateGameObject("Gear");
            go->transform().setPosition({0.337f, 0.781f});
            go->transform().setRotation(c.turn);
            auto* gear = go->AddComponent<pw::SpriteRenderer>();
            gear->shape = pw::GearShape{2.5f, 2.1f, c.teeth, 0.5f, 0.62f, 0.55f};
            gear->color = pw::Color::Hex(0x9A8A62);
            gear->outlineWidth = 0.04f;
            gear->hubRadius = 0.75f;
            gear->hubColor = pw::Color::Hex(0x5A4A32);
            gear->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.3f);
        };
        ASSERT_TRUE(scene.Open(pw::RenderDevice::Options{.headless = true, .width = 1440, .height = 2560},
                               build, error))
            << error;
        const std::size_t bytes0 = device.cacheBytes();
        const std::vector<std::uint8_t> stamped = scene.Frame();
        const std::size_t kept = device.cacheBytes() - bytes0;
        const std::vector<std::uint8_t> direct = scene.DirectFrame();
        const Difference d = Compare(direct, stamped);
        EXPECT_LT(d.mean, 1.0);
        EXPECT_LE(d.pixels, 1500);
        keptBy[n++] = kept;
    }
    // The drawing surface (the size of one whole picture) is in each, besides body and shadow.
    EXPECT_LT(keptBy[0], keptBy[1]);
    EXPECT_LT(keptBy[1], keptBy[2]);
}

// Large upright rounded rects are drawn from kept masks of their corners and edges, the
// straight edges stretched and the inside filled: at any output scale, filled and outlined,
// opaque and translucent, at fractional positions and as capsules and circles, the picture
// matches the shapes drawn as triangles.
TEST(ShapeMasks, MatchTheTrianglesAtEveryOutputScale) {
    struct Case {
        int width, height;
    };
    for (const Case size : {Case{540, 960}, Case{1080, 1920}, Case{1440, 2560}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        pw::RenderDevice device;
        std::string error;
        ASSERT_TRUE(device.Open(
            pw::RenderDevice::Options{.headless = true, .width = size.width, .height = size.height}, &error))
            << error;
        auto frame = [&] {
            device.BeginFrame(pw::Color::Hex(0x1A2030));
            device.FillRoundedRect(pw::RectF(10.f, 40.f, 520.f, 300.f), 18.f,
                                   pw::Color(0.1f, 0.5f, 0.8f, 0.92f));
            device.StrokeRoundedRect(pw::RectF(10.f, 40.f, 520.f, 300.f), 18.f, 2.5f,
                                     pw::Color::Hex(0xE0E8F0));
            device.FillRoundedRect(pw::RectF(30.3f, 380.6f, 230.2f, 90.7f), 12.f, pw::Color::Hex(0xD06030));
            device.FillRoundedRect(pw::RectF(280.f, 380.f, 240.f, 60.f), 30.f,
                                   pw::Color(1.f, 1.f, 1.f, 0.4f));
            device.FillRoundedRect(pw::RectF(40.f, 500.f, 44.f, 400.f), 6.f, pw::Color::Hex(0x40C070));
            device.FillCircle(pw::Vec2(300.f, 700.f), 120.f, pw::Color(0.9f, 0.8f, 0.2f, 0.7f));
            device.StrokeCircle(pw::Vec2(300.f, 700.f), 140.f, 4.f, pw::Color::Hex(0xF0F0F0));
            device.Present();
            return Pixels(device);
        };
        device.SetCaching(false);
        const std::vector<std::uint8_t> direct = frame();
        device.SetCaching(true);
        const std::vector<std::uint8_t> first = frame();
        const std::vector<std::uint8_t> kept = frame();
        for (const auto* cached : {&first, &kept}) {
            const Difference d = Compare(direct, *cached);
            // The circles' masks are rounded squares whose corners meet, a polygon a little
            // off the circle's own: their feathered rims (about 1800 pixels) move by a fraction
            // of a pixel. A misplaced or stretched piece would move whole edges.
            EXPECT_LT(d.mean, 0.5);
            EXPECT_LE(d.pixels, 2500);
        }
        EXPECT_EQ(Compare(first, kept).largest, 0);
    }
}

// A mask keeps only corners and edges, so panels that differ only in their lengths share it,
// and a long panel at a large output costs no more kept pixels than a short one.
TEST(ShapeMasks, PanelsOfOtherLengthsShareOneMask) {
    pw::RenderDevice device;
    std::string error;
    ASSERT_TRUE(
        device.Open(pw::RenderDevice::Options{.headless = true, .width = 1440, .height = 2560}, &error))
        << error;
    // Lengths in threes of canvas pixels: whole output pixels at this scale (8/3), so every
    // panel's edges sit at the same fractions of a pixel.
    auto draw = [&](float width, float height, float radius) {
        device.BeginFrame(pw::Color::Black());
        device.FillRoundedRect(pw::RectF(21.f, 21.f, width, height), radius, pw::Color::Hex(0x2A3450));
        device.Present();
    };
    draw(300.f, 201.f, 16.f);
    const std::uint64_t drawn = device.cacheRenderCount();
    const std::size_t bytes = device.cacheBytes();
    for (const float width : {120.f, 480.f, 510.f})
        for (const float height : {81.f, 201.f, 900.f}) draw(width, height, 16.f);
    EXPECT_EQ(device.cacheRenderCount(), drawn);
    EXPECT_EQ(device.cacheBytes(), bytes);
    draw(300.f, 201.f, 24.f);  // another radius has its own
    EXPECT_EQ(device.cacheRenderCount(), drawn + 1);
}

}  // namespace
