// A whole frame of the game as a player sees it: the game scene (field, spawner, grinders,
// effects, interface) with the material panel open, updated and drawn by the software
// renderer into an offscreen surface of 540 x 960, 1080 x 1920 or 1440 x 2560 output pixels
// (the benchmark's two arguments), one 60 Hz frame per iteration. The software renderer draws
// on the calling thread only; pin the run to one core to match a machine without a graphics
// driver (taskset -c 2 build-rel/pebblewick_bench --benchmark_filter=Frame), Release build.
//
// Three games: a new one (20 s in, the first blocks on the grinders), a late one (every
// element unlocked, the last one selected with its grinders and its spawn time maxed: a
// block every second, the field at its steady load after two minutes) and a busy field (teeth
// that split a block at every contact, 55 of them, a block every second: the field grinding
// all the spawn timer offers, about 240 pieces a second, after a minute).
//
// Targets (median frame): 540 x 960 <= 8.3 ms (120 Hz), 1080 x 1920 <= 16.7 ms, 1440 x 2560
// <= 33 ms, new and late game; the busy field <= 16.7 ms at 540 x 960; "allocs_logic/frame" (engine, physics,
// game logic) 0; "cache_draws/frame" (pictures drawn again: layers, sprites, masks) about 0 in a steady
// frame. "allocs_draw/frame" is what drawing still asks of the heap; see AllocCounter.h for
// what is counted. "cache_MB" is what the render caches keep. "diff_mean" compares the last
// frame drawn from the caches with the same frame drawn shape by shape (mean of every
// canvas pixel's largest channel difference, 0..255; FieldLayersTest holds it under 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/UiRenderBridge.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "shell/GameScene.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;

class InterfaceOverlay : public pw::OverlayDrawer {
public:
    void DrawOverlay(pw::RenderDevice& d) override { pw::ui::PaintCanvases(d); }
};

// Times the drawing part of each frame and counts its heap calls apart from the rest.
class MeasuredDrawer : public pw::FrameDrawer {
public:
    explicit MeasuredDrawer(pw::SceneRenderer& inner) : inner_(inner) {}
    void DrawFrame(pw::Scene& scene) override {
        const std::uint64_t a0 = bench::Allocations();
        const auto t0 = Clock::now();
        inner_.DrawFrame(scene);
        lastDrawMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        allocs += bench::Allocations() - a0;
    }
    double lastDrawMs = 0.0;
    std::uint64_t allocs = 0;

private:
    pw::SceneRenderer& inner_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

int ActiveBodies() {
    int n = 0;
    if (auto* mc = game::MaterialController::Instance)
        for (const auto& [id, body] : mc->instantiatedObject)
            if (body->gameObject().activeInHierarchy()) ++n;
    return n;
}

double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4, ++n) {
        int worst = 0;
        for (size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(a[i + k]) - int(b[i + k])));
        sum += worst;
    }
    return n ? sum / static_cast<double>(n) : 0.0;
}

enum class Game { New, Late, Busy };

// Mercury blocks a second apart against 55 Diamonds teeth, every throughput level maxed.
void WriteBusyField() {
    using game::SaveGameController;
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    SaveGameController::GetMaterialSaveData(game::ElementType::Mercury)->Unlocked = true;
    SaveGameController::GetGrinderSaveData(game::ElementType::Diamonds)->Unlocked = true;
    SaveGameController::SetSelectedMaterialType(game::ElementType::Mercury);
    SaveGameController::SetSelectedTeethType(game::ElementType::Diamonds);
    game::MaterialSaveData* m = SaveGameController::GetMaterialSaveData(game::ElementType::Mercury);
    m->SpawnTimeLevel = game::MaterialCalculations::MaxSpawnTimeLevel();
    m->GravityLevel = game::MaterialCalculations::MaxGravityLevel();
    game::GrinderSaveData* g = SaveGameController::GetGrinderSaveData(game::ElementType::Diamonds);
    g->CurrentTeethCountLevel = game::GrinderCalculations::MaxToothLevel();
    g->SpinLevel = game::GrinderCalculations::MaxSpinLevel();
    SaveGameController::SaveGame();
    SaveGameController::ResetForTests();
}

void GameFrame(benchmark::State& state, Game game, float warmSeconds) {
    bench::TempDataDir dir;
    if (game == Game::Late) bench::WriteLateGame();
    if (game == Game::Busy) WriteBusyField();
    pw::RenderDevice device;
    if (!bench::OpenHeadlessAtArgs(device, state)) return;
    pw::ui::AttachRenderDevice(&device);
    {
        pw::SceneRenderer renderer(device);
        InterfaceOverlay overlay;
        renderer.AddOverlay(&overlay, 0);
        MeasuredDrawer drawer(renderer);
        pw::Engine engine;
        game::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene(game::GameController::GameScene);
        engine.Frame(kFrame, &drawer);
        bench::HoldAutosave();
        const int warm = static_cast<int>(warmSeconds / kFrame);
        for (int i = 0; i < warm; ++i) engine.Frame(kFrame, nullptr);
        pw::Scene& scene = *engine.activeScene();
        // A new game first asks about consent, then offers the tour: answered as a player does,
        // so the frame measured is the one a player sees from then on.
        for (const char* first : {"FinishConsentButton", "TutorialNoButton"}) {
            if (!pw::ui::FindWidget(scene, first)) continue;
            pw::ui::TapWidget(engine, scene, first);
            for (int i = 0; i < 60; ++i) engine.Frame(kFrame, nullptr);
        }
        if (!pw::ui::TapWidget(engine, scene, "MaterialButton")) {
            state.SkipWithError("the material panel did not open");
            return;
        }
        for (int i = 0; i < 120; ++i) engine.Frame(kFrame, &drawer);  // panel open, caches warm

        std::vector<double> total, draw;
        total.reserve(4096);
        draw.reserve(4096);
        const std::uint64_t allocs0 = bench::Allocations();
        const std::uint64_t cached0 = device.cacheRenderCount();
        drawer.allocs = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            engine.Frame(kFrame, &drawer);
            total.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            draw.push_back(drawer.lastDrawMs);
        }
        // Read before the figures below are worked out: they copy vectors and add counters.
        const std::uint64_t allocs = bench::Allocations() - allocs0;
        const double n = static_cast<double>(std::max<size_t>(total.size(), 1));
        std::vector<double> logic(total.size());
        for (size_t i = 0; i < total.size(); ++i) logic[i] = total[i] - draw[i];
        state.counters["median_ms"] = Percentile(total, 0.5);
        state.counters["p10_ms"] = Percentile(total, 0.1);
        state.counters["p90_ms"] = Percentile(total, 0.9);
        state.counters["max_ms"] = Percentile(total, 1.0);
        state.counters["draw_median_ms"] = Percentile(draw, 0.5);
        state.counters["logic_median_ms"] = Percentile(logic, 0.5);
        state.counters["allocs_draw/frame"] = static_cast<double>(drawer.allocs) / n;
        state.counters["allocs_logic/frame"] = static_cast<double>(allocs - drawer.allocs) / n;
        state.counters["bodies"] = ActiveBodies();
        state.counters["cache_draws/frame"] = static_cast<double>(device.cacheRenderCount() - cached0) / n;
        state.counters["cache_MB"] = static_cast<double>(device.cacheBytes()) / (1024.0 * 1024.0);
        // The last state drawn again from the caches, then shape by shape.
        std::vector<std::uint8_t> cachedPixels, directPixels;
        int w = 0, h = 0;
        renderer.DrawFrame(scene);
        device.ReadCanvasPixels(cachedPixels, w, h);
        device.SetCaching(false);
        renderer.DrawFrame(scene);
        device.ReadCanvasPixels(directPixels, w, h);
        device.SetCaching(true);
        state.counters["diff_mean"] = MeanDifference(cachedPixels, directPixels);
        engine.scenes().UnloadAll();
    }
    pw::ui::AttachRenderDevice(nullptr);
}

void BM_FrameNewGame(benchmark::State& state) {
    GameFrame(state, Game::New, 20.f);
}
void BM_FrameLateGame(benchmark::State& state) {
    GameFrame(state, Game::Late, 120.f);
}
void BM_FrameBusyField(benchmark::State& state) {
    GameFrame(state, Game::Busy, 60.f);
}
void OutputSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"})->Args({540, 960})->Args({1080, 1920})->Args({1440, 2560});
}
// The first field frames of a start as the player sees it, as the windowed game draws them:
// the loading scene drawn until the game scene takes over, then the game scene's frames held
// while its caches are warmed (the window still shows the loading screen; "held_frames", their
// wall time "held_ms" and the longest "held_worst_ms"), then the first frame drawn
// ("first_ms") and the nine after it ("worst_next9_ms", "median_next9_ms";
// "cache_draws_next9" the pictures those ten still drew). Target: the first and the nine
// within the frame budget of their size, no picture drawn; a held frame under about 60 ms
// (the window stays responsive).
void BM_FirstFieldFrames(benchmark::State& state) {
    bench::TempDataDir dir;
    pw::RenderDevice device;
    if (!bench::OpenHeadlessAtArgs(device, state)) return;
    pw::ui::AttachRenderDevice(&device);
    std::vector<double> frames, held;
    std::uint64_t cacheDraws = 0;
    for (auto _ : state) {
        pw::SceneRenderer renderer(device);
        renderer.holdWhileWarming = true;
        InterfaceOverlay overlay;
        renderer.AddOverlay(&overlay, 0);
        pw::Engine engine;
        game::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene("LoadingScene");
        for (int i = 0; i < 600; ++i) {
            engine.Frame(kFrame, &renderer);
            if (engine.activeScene() && engine.activeScene()->name() == game::GameController::GameScene)
                break;
        }
        if (!engine.activeScene() || engine.activeScene()->name() != game::GameController::GameScene) {
            state.SkipWithError("the game scene did not start");
            return;
        }
        held.clear();
        frames.clear();
        std::uint64_t cached0 = device.cacheRenderCount();
        while (held.size() < 600) {
            cached0 = device.cacheRenderCount();
            const auto t0 = Clock::now();
            engine.Frame(kFrame, &renderer);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (renderer.lastFrameDrawn()) {
                frames.push_back(ms);
                break;
            }
            held.push_back(ms);
        }
        while (frames.size() < 10) {
            const auto t0 = Clock::now();
            engine.Frame(kFrame, &renderer);
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        cacheDraws = device.cacheRenderCount() - cached0;
        engine.scenes().UnloadAll();
    }
    double heldMs = 0.0;
    for (double ms : held) heldMs += ms;
    state.counters["held_frames"] = static_cast<double>(held.size());
    state.counters["held_ms"] = heldMs;
    state.counters["held_worst_ms"] = Percentile(held, 1.0);
    state.counters["first_ms"] = frames.empty() ? 0.0 : frames.front();
    if (!frames.empty()) frames.erase(frames.begin());
    state.counters["worst_next9_ms"] = Percentile(frames, 1.0);
    state.counters["median_next9_ms"] = Percentile(frames, 0.5);
    state.counters["cache_draws_next9"] = static_cast<double>(cacheDraws);
    pw::ui::AttachRenderDevice(nullptr);
}

BENCHMARK(BM_FrameNewGame)->Apply(OutputSizes)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLateGame)->Apply(OutputSizes)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFieldFrames)->Apply(OutputSizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBusyField)
    ->Args({540, 960})
    ->ArgNames({"w", "h"})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

}  // namespace
