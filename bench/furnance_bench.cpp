// The furnace screen with every element available: 108 rows (54 per furnace) in the scrolling
// lists, scrolled up and down every frame while the collected counts keep changing, drawn headless.
// Target: a steady-state frame makes no heap allocation ("allocs/frame"); rows refresh their texts
// from the shared text buffers and the lists move their rows without building anything. The
// arguments are the output size: the frame (median) <= 8.3 ms at 540 x 960, <= 16.7 ms at
// 1080 x 1920 and <= 33 ms at 1440 x 2560, one core pinned, Release build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "balance/ElementHelper.h"
#include "interface/InterfaceLayout.h"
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
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiRenderBridge.h"
#include "progression/FurnanceController.h"

namespace {

class InterfaceOverlay : public pw::OverlayDrawer {
public:
    void DrawOverlay(pw::RenderDevice& d) override { pw::ui::PaintCanvases(d); }
};

// Into the current data folder (a bench::TempDataDir, removed when the bench ends).
void LoadGameWithEveryElement() {
    game::SaveGameController::Setup();
    game::SaveGameController::LoadLocalGame();
    for (const game::ElementType e : game::ElementHelper::GetElementsInOrder()) {
        game::SaveGameController::GetMaterialSaveData(e)->Unlocked = true;
        game::SaveGameController::GetGrinderSaveData(e)->Unlocked = true;
        game::SaveGameController::AdjustElementCollected(e, 50.0 + game::ToIndex(e));
    }
    game::MaterialFurnanceController::Install();
    game::GrinderFurnanceController::Install();
    game::MaterialFurnanceController::Setup();
    game::GrinderFurnanceController::Setup();
}

void BM_FurnanceScreenScrolling(benchmark::State& state) {
    pw::RenderDevice device;
    if (!bench::OpenHeadlessAtArgs(device, state)) return;
    bench::TempDataDir dir;
    LoadGameWithEveryElement();
    pw::ui::AttachRenderDevice(&device);
    pw::SceneRenderer renderer(device);
    InterfaceOverlay overlay;
    renderer.AddOverlay(&overlay, 100);
    {
        pw::Engine engine;
        engine.scenes().RegisterScene("Bench", [&](pw::Scene& s) {
            s.CreateGameObject("Main Camera")->AddComponent<pw::Camera>()->backgroundGradient = true;
            game::BuildInterface(s);
        });
        engine.scenes().LoadScene("Bench");
        engine.Frame(1 / 60.f, &renderer);
        pw::ui::TapWidget(engine, *engine.activeScene(), "FurnanceButton");
        engine.Frame(1 / 60.f, &renderer);
        pw::GameObject* listObject = engine.activeScene()->Find("MaterialFurnanceList");
        pw::ScrollList* list = listObject ? listObject->GetComponent<pw::ScrollList>() : nullptr;
        if (!list || list->maxScroll() <= 0.f) {
            state.SkipWithError("the furnace list did not open with its rows");
            return;
        }
        std::int64_t frameIndex = 0;
        auto frame = [&] {
            // Down and back up over the whole list every four seconds.
            const double phase = static_cast<double>(frameIndex % 240) / 240.0;
            list->SetScroll(list->maxScroll() *
                            static_cast<float>(0.5 - 0.5 * std::cos(6.283185307179586 * phase)));
            // A piece of the newest element arrives every frame: its rows refresh their counts.
            game::SaveGameController::AdjustElementCollected(game::ElementType::Trundles,
                                                             frameIndex % 2 ? 1.0 : -1.0);
            engine.Frame(1 / 60.f, &renderer);
            ++frameIndex;
        };
        for (int i = 0; i < 480; ++i) frame();  // caches of numbers, texts and glyphs warm

        const std::uint64_t allocs0 = bench::Allocations();
        std::int64_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        const double n = static_cast<double>(frames ? frames : 1);
        state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocs0) / n;
        state.counters["rows"] = static_cast<double>(list->content()->transform().childCount());
        engine.scenes().UnloadAll();
    }
    pw::ui::AttachRenderDevice(nullptr);
    game::MaterialFurnanceController::Uninstall();
    game::GrinderFurnanceController::Uninstall();
    game::SaveGameController::ResetForTests();
}
BENCHMARK(BM_FurnanceScreenScrolling)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({1440, 2560})
    ->Unit(benchmark::kMillisecond);

}  // namespace
