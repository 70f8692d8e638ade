// The scene side of rendering on the real engine loop: camera mapping, draw order of
// sprites, particle bursts, world text and overlays, drawn headless and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"

namespace {

constexpr pw::Color kSky = pw::Color::Hex(0x101820);
constexpr pw::Color kRed = pw::Color::Hex(0xD02020);
constexpr pw::Color kBlue = pw::Color::Hex(0x2040D0);
constexpr pw::Color kYellow = pw::Color::Hex(0xF0D020);

// Alpha is ignored, and each colour channel may differ by 8 of 255, which absorbs rounding in the
// render path: kRed has a red value of 208, so 200 to 216 passes. The default is wide enough for
// that and still far too narrow to confuse two of the test colours.
bool Near(const std::uint8_t* px, pw::Color c, int tol = 8) {
    const int want[3] = {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
    for (int k = 0; k < 3; ++k)
        if (std::abs(px[k] - want[k]) > tol) return false;
    return true;
}

class SceneRender : public ::testing::Test {
protected:
    // Opens the device first, then registers and loads the scene. The builder passed to
    // RegisterScene fills in `camera`, so the tests and Pixel() depend on LoadScene having run it
    // by the time SetUp returns.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(device.Open(pw::RenderDevice::Options{.headless = true}, &error)) << error;
        renderer.presentFrames = true;
        engine.scenes().RegisterScene("Field", [this](pw::Scene& s) {
            pw::GameObject* cam = s.CreateGameObject("Main Camera");
            cam->transform().setPosition({0.f, 5.f});
            camera = cam->AddComponent<pw::Camera>();
            // Half the visible height in world units. The canvas is 960 high, so 960 / (2 * 10) =
            // 48 pixels per unit, and with the camera at y = 5 the view spans y from -5 to 15 and
            // x from -5.625 to 5.625. The sample points in the tests are chosen for these numbers.
            camera->orthographicSize = 10.f;
            camera->backgroundColor = kSky;
        });
        engine.scenes().LoadScene("Field");
    }
    pw::Scene& scene() { return *engine.activeScene(); }
    // Places a block 2 units wide and high, centred on `at`, so it reaches 1 unit each way. The
    // returned renderer lets a test change its order or switch it off between frames.
    pw::SpriteRenderer* Block(const char* name, pw::Vec2 at, pw::Color c, int order) {
        pw::GameObject* go = scene().CreateGameObject(name);
        go->transform().setPosition(at);
        auto* s = go->AddComponent<pw::SpriteRenderer>();
        s->shape = pw::RoundedRectShape{{2.f, 2.f}, 0.2f};
        s->color = c;
        s->sortingOrder = order;
        return s;
    }
    // Looks up the pixel drawn at a world point, in the buffer of the last DrawAndRead. The point
    // must be inside the view, since the index is not checked. With the starting camera, (0.5, 5)
    // maps to canvas (294, 480), which is byte (480 * 540 + 294) * 4. The pointer holds only until
    // the next read refills the buffer.
    const std::uint8_t* Pixel(pw::Vec2 world) {
        const pw::Vec2 p = camera->WorldToCanvas(world);
        return &pixels[(static_cast<size_t>(p.y) * 540 + static_cast<size_t>(p.x)) * 4];
    }
    // Runs a whole engine frame rather than a bare draw, so game time also moves on by 1/60 s with
    // each call.
    void DrawAndRead() {
        engine.Frame(1 / 60.f, &renderer);
        int w = 0, h = 0;
        ASSERT_TRUE(device.ReadCanvasPixels(pixels, w, h));
    }

    // Declaration order matters: the renderer is built from the device, so the device has to come
    // first. Destruction runs the other way, so the engine goes before the renderer and the
    // device.
    pw::RenderDevice device;
    pw::SceneRenderer renderer{device};
    pw::Engine engine;
    pw::Camera* camera = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(SceneRender, CameraMapsWorldToCanvasAndBack) {
    EXPECT_EQ(pw::Camera::main(), camera);
    EXPECT_FLOAT_EQ(camera->pixelsPerUnit(), 48.f);
    EXPECT_EQ(camera->WorldToCanvas({0.f, 5.f}), pw::Vec2(270.f, 480.f));
    EXPECT_EQ(camera->WorldToCanvas({0.f, 15.f}), pw::Vec2(270.f, 0.f))
        << "y up in the world, down on the canvas";
    // The bottom left corner of the view: 270 - 5.625 * 48 = 0 across and 480 + 10 * 48 = 960
    // down.
    EXPECT_EQ(camera->WorldToCanvas({-5.625f, -5.f}), pw::Vec2(0.f, 960.f));
    EXPECT_NEAR(camera->viewSize().x, 11.25f, 1e-5f);
    for (pw::Vec2 w : {pw::Vec2(1.5f, -3.25f), pw::Vec2(-7.f, 12.f), pw::Vec2(0.f, 0.f)}) {
        const pw::Vec2 back = camera->CanvasToWorld(camera->WorldToCanvas(w));
        EXPECT_NEAR(back.x, w.x, 1e-4f);
        EXPECT_NEAR(back.y, w.y, 1e-4f);
    }
    camera->transform().setPosition({3.f, 0.f});
    camera->orthographicSize = 5.f;
    EXPECT_EQ(camera->WorldToCanvas({3.f, 0.f}), pw::Vec2(270.f, 480.f));
    // Halving the size doubles the scale to 96 pixels per unit, so one unit right and one up from
    // the camera is 270 + 96 = 366 and 480 - 96 = 384.
    EXPECT_EQ(camera->WorldToCanvas({4.f, 1.f}), pw::Vec2(366.f, 384.f));
}

// The camera's gradient is kept as an output-sized picture while a scene shows it; the next
// scene without one (the game after the loading screen) does not keep it, and it comes back
// when asked for again.
TEST_F(SceneRender, TheGradientPictureIsKeptOnlyWhileAGradientShows) {
    camera->backgroundGradient = true;
    camera->backgroundTop = kBlue;
    camera->backgroundBottom = kRed;
    const std::size_t before = device.cacheBytes();
    DrawAndRead();
    EXPECT_GE(device.cacheBytes(), before + 540u * 960u * 4u);
    EXPECT_TRUE(Near(&pixels[(5 * 540 + 270) * 4], kBlue, 12));
    camera->backgroundGradient = false;
    DrawAndRead();
    EXPECT_EQ(device.cacheBytes(), before);
    EXPECT_TRUE(Near(&pixels[(5 * 540 + 270) * 4], kSky));
    camera->backgroundGradient = true;
    DrawAndRead();
    EXPECT_TRUE(Near(&pixels[(950 * 540 + 270) * 4], kRed, 12));
}

TEST_F(SceneRender, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
    // Red is created first but sorted above blue; yellow ties with blue and, enabled
    // later, draws above it.
    Block("red", {0.f, 5.f}, kRed, 5);
    Block("blue", {1.f, 5.f}, kBlue, 0);
    pw::SpriteRenderer* yellow = Block("yellow", {1.f, 4.f}, kYellow, 0);
    DrawAndRead();
    // Red covers x from -1 to 1 and blue x from 0 to 2, so both cover this point and red's order 5
    // decides. The next point lies right of red, where blue and yellow tie, and the third is above
    // yellow's top edge at y = 5, which leaves blue alone.
    EXPECT_TRUE(Near(Pixel({0.5f, 5.f}), kRed));
    EXPECT_TRUE(Near(Pixel({1.5f, 4.5f}), kYellow));
    EXPECT_TRUE(Near(Pixel({1.5f, 5.8f}), kBlue));
    EXPECT_TRUE(Near(Pixel({-4.f, 12.f}), kSky));

    // Order changes at run time, and a disabled sprite is not drawn.
    yellow->sortingOrder = 10;
    DrawAndRead();
    // All three blocks cover this point, so yellow shows only if its new order of 10 beats red's
    // 5, and red returns once yellow is disabled.
    EXPECT_TRUE(Near(Pixel({0.5f, 4.5f}), kYellow));
    yellow->setEnabled(false);
    DrawAndRead();
    EXPECT_TRUE(Near(Pixel({0.5f, 4.5f}), kRed));
}

TEST_F(SceneRender, SpritesFollowTheirObjectsPoseAndOffset) {
    pw::GameObject* parent = scene().CreateGameObject("wheel");
    parent->transform().setPosition({-2.f, 8.f});
    parent->transform().setLocalScale({2.f, 2.f});
    pw::GameObject* child = scene().CreateGameObject("dot", &parent->transform());
    child->transform().setLocalPosition({1.f, 0.f});
    auto* dot = child->AddComponent<pw::SpriteRenderer>();
    dot->shape = pw::CircleShape{0.3f};
    dot->color = kYellow;
    // The local offset (1, 0) is doubled by the parent's scale and turned to (0, 2), so the dot
    // lands at (-2, 10). Without the rotation it would be at (0, 8), which is checked to be sky.
    parent->transform().setLocalRotation(90.f);  // the child swings to straight above
    DrawAndRead();
    EXPECT_TRUE(Near(Pixel({-2.f, 10.f}), kYellow));
    EXPECT_TRUE(Near(Pixel({0.f, 8.f}), kSky));
    EXPECT_TRUE(Near(Pixel({-2.f + 0.5f, 10.f}), kYellow)) << "radius scaled with the parent: 0.6";
}

TEST_F(SceneRender, ParticleBurstRespectsCapacityAndFinishesAfterItsLifetime) {
    pw::GameObject* go = scene().CreateGameObject("dust");
    go->transform().setPosition({0.f, 5.f});
    auto* ps = go->AddComponent<pw::ParticleSystem>();
    ps->settings.capacity = 40;
    ps->settings.burstCount = 100;
    ps->settings.lifetimeMin = 0.5f;
    ps->settings.lifetimeMax = 1.0f;
    ps->SetSeed(7);
    ps->Play();
    // The burst asks for 100, but the capacity of 40 set before Play() limits it.
    EXPECT_EQ(ps->aliveCount(), 40);
    EXPECT_EQ(ps->capacity(), 40);
    EXPECT_FALSE(ps->IsFinished());
    ps->Emit(5);
    EXPECT_EQ(ps->aliveCount(), 40) << "a full system drops the surplus";
    // Half a second is the shortest lifetime, so longer-lived particles must still be there. The
    // next 31 frames bring the total to 61, one more than the 60 that make up the longest lifetime
    // of 1 s.
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.f, &renderer);  // 0.5 s
    EXPECT_FALSE(ps->IsFinished());
    EXPECT_LE(ps->aliveCount(), 40);
    for (int i = 0; i < 31; ++i) engine.Frame(1 / 60.f, &renderer);  // past 1.0 s
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_TRUE(ps->IsFinished());

    // Continuous emission for a duration, then it runs out.
    ps->settings.burstCount = 0;
    // At 30 a second for 0.5 s about 15 particles are due, well under the capacity, so the limit
    // plays no part here. The lifetimes set above still apply: after 12 + 120 frames, 2.2 s have
    // passed, beyond the 0.5 + 1.0 s at which the last particle can die.
    ps->settings.emissionRate = 30.f;
    ps->settings.duration = 0.5f;
    ps->Play();
    EXPECT_FALSE(ps->IsFinished());
    for (int i = 0; i < 12; ++i) engine.Frame(1 / 60.f, &renderer);
    EXPECT_GT(ps->aliveCount(), 0);
    EXPECT_TRUE(ps->isEmitting());
    for (int i = 0; i < 120; ++i) engine.Frame(1 / 60.f, &renderer);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsFinished());
}

TEST_F(SceneRender, ParticlesDoNotAgeWhileTimeIsStopped) {
    pw::GameObject* go = scene().CreateGameObject("sparks");
    auto* ps = go->AddComponent<pw::ParticleSystem>();
    ps->settings.lifetimeMin = ps->settings.lifetimeMax = 0.1f;
    ps->Play();
    const int alive = ps->aliveCount();
    // The 20 frames would add up to 0.33 s, over three times the lifetime, if time were running.
    // The scale is global rather than part of the fixture, so it is put back to 1 for the tests
    // that follow.
    pw::Time::setTimeScale(0.f);
    for (int i = 0; i < 20; ++i) engine.Frame(1 / 60.f, &renderer);
    pw::Time::setTimeScale(1.f);
    EXPECT_EQ(ps->aliveCount(), alive);
}

// Paints a band in canvas pixels, not world units: the top 100 rows, which the test camera shows
// as world y from about 12.9 to 15.
class Banner : public pw::OverlayDrawer {
public:
    explicit Banner(pw::Color c) : color(c) {}
    void DrawOverlay(pw::RenderDevice& d) override { d.FillRect(pw::RectF(0, 0, 540, 100), color); }
    pw::Color color;
};

TEST_F(SceneRender, OverlaysDrawAboveTheWorldByPriorityAndWorldTextShows) {
    Block("under", {0.f, 14.f}, kRed, 100);  // at the top of the view, behind the banner
    pw::GameObject* label = scene().CreateGameObject("float");
    label->transform().setPosition({0.f, 2.f});
    auto* text = label->AddComponent<pw::WorldText>();
    text->text = "+125";
    text->size = 1.5f;
    text->color = pw::Color::White();
    // The higher priority is registered first, so yellow on top shows that the priority decides
    // and not the order of the AddOverlay calls. The block's sorting order of 100 does not lift it
    // above either banner.
    Banner low(kBlue), high(kYellow);
    renderer.AddOverlay(&high, 10);
    renderer.AddOverlay(&low, 0);
    DrawAndRead();
    EXPECT_TRUE(Near(Pixel({0.f, 14.f}), kYellow));
    renderer.RemoveOverlay(&high);
    DrawAndRead();
    EXPECT_TRUE(Near(Pixel({0.f, 14.f}), kBlue));
    // Samples the area around the label every 0.05 units, about 2.4 pixels. Asking for high red
    // and high blue together counts white glyphs but neither the sky nor the banner colours.
    int bright = 0;
    for (float x = -1.5f; x <= 1.5f; x += 0.05f)
        for (float y = 1.5f; y <= 2.5f; y += 0.05f)
            bright += Pixel({x, y})[0] > 200 && Pixel({x, y})[2] > 200;
    EXPECT_GT(bright, 50);
    // An unchanged label must keep using its cached texture, so ten more frames may not add
    // entries.
    const size_t cached = device.textCacheSize();
    for (int i = 0; i < 10; ++i) engine.Frame(1 / 60.f, &renderer);
    EXPECT_EQ(device.textCacheSize(), cached);
}

}  // namespace
