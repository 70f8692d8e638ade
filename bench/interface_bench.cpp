// Cost of the game scene's interface per frame, headless (software renderer, 540 x 960): the header,
// the footer and the open material panel over a bare camera, with every label given a new text each
// frame (the wallet flips between two amounts, the panel refreshes its texts). The whole game's frame
// is in frame_bench.cpp. "allocs/frame" counts every heap call of the frame, the renderer's included
// (see AllocCounter.h); labels take their texts from the shared text buffers and reuse their layout.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "interface/InterfaceLayout.h"
#include "interface/UpgradeMaterialsPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/UiRenderBridge.h"

namespace {

class InterfaceOverlay : public pw::OverlayDrawer {
public:
    void DrawOverlay(pw::RenderDevice& d) override { pw::ui::PaintCanvases(d); }
};

void LoadNewGame() {
    game::SaveGameController::Setup();
    game::SaveGameController::LoadLocalGame();
    game::SaveGameController::GetSaveFile()->CurrentCash = 1234.5;
}

void BM_FrameWithInterface(benchmark::State& state) {
    bench::TempDataDir dir;
    pw::RenderDevice device;
    std::string error;
    pw::RenderDevice::Options options;
    options.headless = true;
    if (!device.Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LoadNewGame();
    pw::ui::AttachRenderDevice(&device);
    pw::SceneRenderer renderer(device);
    InterfaceOverlay overlay;
    renderer.AddOverlay(&overlay, 100);
    game::UpgradeMaterialsPrefab* panel = nullptr;
    {
        pw::Engine engine;
        engine.scenes().RegisterScene("Bench", [&](pw::Scene& s) {
            s.CreateGameObject("Main Camera")->AddComponent<pw::Camera>()->backgroundGradient = true;
            game::BuildInterface(s);
        });
        engine.scenes().LoadScene("Bench");
        engine.Frame(1 / 60.f, &renderer);
        pw::ui::TapWidget(engine, *engine.activeScene(), "MaterialButton");
        if (pw::GameObject* go = engine.activeScene()->Find("UpgradeMaterialsPrefab"))
            panel = go->GetComponent<game::UpgradeMaterialsPrefab>();
        if (!panel) {
            state.SkipWithError("material panel did not open");
            return;
        }
        double flip = 1.0;
        auto frame = [&] {
            if (panel) {
                game::SaveGameController::AddToCash(flip);  // header wallet: a new text every frame
                flip = -flip;
                panel->UpdateText();
            }
            engine.Frame(1 / 60.f, &renderer);
        };
        for (int i = 0; i < 120; ++i) frame();  // caches of numbers, texts and glyphs warm

        const std::uint64_t allocs0 = bench::Allocations();
        const std::uint64_t rasters0 = device.textRasterCount();
        std::int64_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        const double n = static_cast<double>(frames ? frames : 1);
        state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocs0) / n;
        state.counters["rasters/frame"] = static_cast<double>(device.textRasterCount() - rasters0) / n;
        engine.scenes().UnloadAll();
    }
    pw::ui::AttachRenderDevice(nullptr);
    game::SaveGameController::ResetForTests();
}

BENCHMARK(BM_FrameWithInterface)->Unit(benchmark::kMillisecond);

}  // namespace
