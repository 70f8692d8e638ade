// Cost of drawing one frame of a busy play field headless (software renderer, 540 x 960):
// N rounded blocks with rim, gloss and shadow, two toothed wheels, a particle burst kept
// alive, and a header of labels redrawn every frame. Targets: a steady-state frame makes
// no heap allocation ("allocs/frame") and rasterises no text ("rasters/frame").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"

namespace {

// Times whole engine frames, update and drawing together, on a scene that a callback builds when
// it is loaded. The device is opened first, a scene renderer is built on it, and the overlay
// defined here is added to that renderer before the engine is made. After untimed warm-up frames
// the benchmark reads the heap and text-raster counters, then reports their growth divided by the
// number of timed frames.
class Header : public pw::OverlayDrawer {
public:
    void DrawOverlay(pw::RenderDevice& d) override {
        pw::TextStyle t;
        t.size = 26;
        t.bold = true;
        d.FillRoundedRect(pw::RectF(16, 16, 250, 56), 28, pw::Color(0, 0, 0, 0.35f));
        d.DrawText("1.25M", {72, 30}, t);
        d.DrawText("3,450", {350, 30}, t);
        t.size = 18;
        // The bound must match the size of kRows. Rows step down by 24 from y = 700, so the last
        // one, i = 7, lands at 868.
        for (int i = 0; i < 8; ++i) d.DrawText(kRows[i], {24, 700.f + 24.f * static_cast<float>(i)}, t);
    }

private:
    static constexpr const char* kRows[8] = {"Cash value", "Spawn time", "Fall speed", "Damage",
                                             "Spin speed", "Teeth",      "Furnace",    "Overdrive"};
};

void BM_SceneFrame(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    pw::RenderDevice device;
    std::string error;
    pw::RenderDevice::Options options;
    options.headless = true;
    // A failed open marks the run as skipped and returns before a renderer is built on the device.
    if (!device.Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    pw::SceneRenderer renderer(device);
    Header header;
    renderer.AddOverlay(&header, 0);
    pw::Engine engine;
    pw::ParticleSystem* dust = nullptr;
    // Capturing by reference works because blocks and dust are declared before the engine and so
    // outlive it.
    engine.scenes().RegisterScene("Bench", [&](pw::Scene& s) {
        auto* cam = s.CreateGameObject("Main Camera")->AddComponent<pw::Camera>();
        cam->backgroundGradient = true;
        for (int g = 0; g < 2; ++g) {
            pw::GameObject* go = s.CreateGameObject("Grinder");
            // The centres are 4.4 apart and the outer radii add up to 4.6, so the two wheels
            // overlap by 0.2 in the middle.
            go->transform().setPosition({g ? 2.2f : -2.2f, -3.f});
            auto* sp = go->AddComponent<pw::SpriteRenderer>();
            pw::GearShape gear;
            gear.outerRadius = 2.3f;
            gear.rootRadius = 1.85f;
            gear.teeth = 14;
            sp->shape = gear;
            sp->outlineWidth = 0.08f;
            sp->hubRadius = 0.6f;
            sp->hubColor = pw::Color::Hex(0x5A6275);
            sp->gloss = 1.f;
        }
        for (int i = 0; i < blocks; ++i) {
            pw::GameObject* go = s.CreateGameObject("Block");
            // Ten blocks to a row; i / 10 is an integer division, made before the cast. Block 23
            // goes to x = -1.5, y = 6.4.
            go->transform().setPosition(
                {-4.5f + static_cast<float>(i % 10), 8.f - static_cast<float>(i / 10) * 0.8f});
            go->transform().setLocalRotation(static_cast<float>(i * 23));
            auto* sp = go->AddComponent<pw::SpriteRenderer>();
            sp->shape = pw::RoundedRectShape{{0.7f, 0.7f}, 0.12f};
            sp->color = pw::Color::Hex(0xE05A47);
            sp->outlineWidth = 0.05f;
            sp->gloss = 1.f;
            sp->shadowColor = pw::Color(0, 0, 0, 0.25f);
            sp->sortingOrder = i % 3;
        }
        pw::GameObject* p = s.CreateGameObject("Dust");
        dust = p->AddComponent<pw::ParticleSystem>();
        dust->settings.capacity = 128;
        dust->settings.emissionRate = 120.f;
        // With no burst, particles come from the steady emission alone, about two per 1/60 s
        // frame.
        dust->settings.burstCount = 0;
        dust->Play();
        auto* text = s.CreateGameObject("Float")->AddComponent<pw::WorldText>();
        text->text = "+2.4K";
    });
    engine.scenes().LoadScene("Bench");
    // These two simulated seconds also keep first-frame work, such as rasterising the fixed
    // labels, out of the counts below.
    for (int i = 0; i < 120; ++i) engine.Frame(1 / 60.f, &renderer);  // particles at steady state

    const std::uint64_t allocs0 = bench::Allocations();
    const std::uint64_t rasters0 = device.textRasterCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1 / 60.f, &renderer);
        ++frames;
    }
    // The divisor falls back to 1 so that a run without timed frames does not divide by zero.
    state.counters["allocs/frame"] =
        static_cast<double>(bench::Allocations() - allocs0) / static_cast<double>(frames ? frames : 1);
    state.counters["rasters/frame"] =
        static_cast<double>(device.textRasterCount() - rasters0) / static_cast<double>(frames ? frames : 1);
    state.counters["particles"] = dust ? dust->aliveCount() : 0;
}
BENCHMARK(BM_SceneFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
