#include "BenchGame.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

#include "balance/ElementType.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/RenderDevice.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "playfield/GameController.h"
#include "playfield/PlayFieldLayout.h"
#include "shell/GameScene.h"

namespace bench {

TempDataDir::TempDataDir() {
    static std::atomic<int> run{0};
    // The process id separates benchmarks running side by side, and the counter separates folders
    // within one process: process 4242 gets pw-bench-4242-0, then pw-bench-4242-1.
    path_ = std::filesystem::temp_directory_path() /
            ("pw-bench-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
    // Process ids are reused, so a folder left by a run that was killed may already have this
    // name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    pw::Paths::SetDataDir(path_);
    pw::Settings settings = pw::Settings::BuildDefaults();
    settings.savePassword = std::string(pw::Settings::kSavePasswordLength, 'b');
    pw::Settings::SetCurrent(settings);
    game::SaveGameController::ResetForTests();
}

TempDataDir::~TempDataDir() {
    game::SaveGameController::ResetForTests();
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which matters because an exception
    // leaving a destructor ends the program.
    std::filesystem::remove_all(path_, ignored);
}

bool OpenHeadlessAtArgs(pw::RenderDevice& device, benchmark::State& state) {
    pw::RenderDevice::Options options;
    options.headless = true;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    std::string error;
    if (device.Open(options, &error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void WriteLateGame() {
    using game::SaveGameController;
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    const auto last = static_cast<game::ElementType>(game::kElementTypeCount - 1);
    for (int i = 0; i < game::kElementTypeCount; ++i) {
        const auto e = static_cast<game::ElementType>(i);
        SaveGameController::GetMaterialSaveData(e)->Unlocked = true;
        SaveGameController::GetGrinderSaveData(e)->Unlocked = true;
    }
    SaveGameController::SetSelectedMaterialType(last);
    SaveGameController::SetSelectedTeethType(last);
    game::MaterialSaveData* material = SaveGameController::GetMaterialSaveData(last);
    material->SpawnTimeLevel = game::MaterialCalculations::MaxSpawnTimeLevel();
    material->GravityLevel = game::MaterialCalculations::MaxGravityLevel();
    material->CashValueLevel = game::MaterialCalculations::MaxCashValueLevel();
    game::GrinderSaveData* grinder = SaveGameController::GetGrinderSaveData(last);
    grinder->CurrentTeethCountLevel = game::GrinderCalculations::MaxToothLevel();
    grinder->CurrentTeethDamageLevel = game::GrinderCalculations::MaxToothDamageLevel();
    grinder->SpinLevel = game::GrinderCalculations::MaxSpinLevel();
    SaveGameController::GetSaveFile()->CurrentCash = 1e40;
    SaveGameController::SaveGame();
    SaveGameController::ResetForTests();
}

void BuildFieldScene(pw::Scene& s) {
    game::GameController* controller = game::BuildGameField(s).controller;
    controller->saveCooldown = 1e9f;
    controller->currentSaveCooldown = 1e9f;
}

void HoldAutosave() {
    // Without a controller instance this silently does nothing, and the autosave stays as it was.
    if (game::GameController* gc = game::GameController::Instance) {
        gc->saveCooldown = 1e9f;
        gc->currentSaveCooldown = 1e9f;
    }
}

}  // namespace bench
