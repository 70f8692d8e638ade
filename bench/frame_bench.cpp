// A whole frame of the game as a player sees it: the game scene (field, spawner, grinders,
// effects, interface) with the material panel open, updated and drawn by the software
// renderer into a 540 x 960 offscreen surface, one 60 Hz frame per iteration. The software
// renderer draws on the calling thread only; pin the run to one core to match a machine
// without a graphics driver (taskset -c 2 build/pebblewick_bench --benchmark_filter=Frame).
//
// Three games: a new one (20 s in, the first blocks on the grinders), a late one (every
// element unlocked, the last one selected with its grinders and its spawn time maxed: a
// block every second, the field at its steady load after two minutes) and a busy field (teeth
// that split a block at every contact, 55 of them, a block every second: the field grinding
// all the spawn timer offers, about 240 pieces a second, after a minute).
//
// Targets: the median frame <= 8 ms in the new game and <= 16.7 ms in the late one and the
// busy field;
// "allocs_logic/frame" (engine, physics, game logic) 0. "allocs_draw/frame" is what drawing
// still asks of the heap; see AllocCounter.h for what is counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "shell/GameController.h"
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
    std::string error;
    pw::RenderDevice::Options options;
    options.headless = true;
    if (!device.Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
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
BENCHMARK(BM_FrameNewGame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLateGame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBusyField)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
