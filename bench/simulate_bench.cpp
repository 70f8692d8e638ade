// The balance simulator's speed: game seconds simulated per real second ("sim_s/real_s"), the
// real scene and physics with the automatic player, for a new game and for a late game (every
// element unlocked in both roles, the last ones selected, their upgrades at the maximum).
// Target: a day of game time in minutes, not hours, on one core: >= 48 sim_s/real_s (a day in
// half an hour) for a new game as the automatic player plays it, its field kept full (about
// a hundred pieces, the physics most of the cost); the late game reports what a full field
// of the hardest material costs.
//
// Calibrated play (--calibrated) from the late-game save: a week of game time, real physics
// only in the calibration windows, the formulas between. Target: a year of game time in under
// 30 minutes on one core, >= 17520 sim_s/real_s, for a state whose purchases are minutes apart
// or more (in a new game the first hours, purchases seconds apart, are played on physics).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "balance/GrinderData.h"
#include "balance/MaterialData.h"
#include "persistence/SaveGameController.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "simulation/Simulator.h"

namespace {

namespace fs = std::filesystem;

constexpr double kGameSeconds = 600.0;

fs::path BenchDir(const char* name) {
    return fs::temp_directory_path() /
           ("pw-simbench-" + std::string(name) + "-" + std::to_string(::getpid()));
}

// A data folder with a late-game save.
fs::path LateGameSave() {
    fs::path dir = BenchDir("late-save");
    fs::remove_all(dir);
    fs::create_directories(dir);
    pw::Paths::SetDataDir(dir);
    pw::Paths::SetConfigDir(dir);
    pw::Settings::SetCurrent(pw::Settings::Load({}));
    game::SaveGameController::ResetForTests();
    game::SaveGameController::Setup();
    game::SaveGameController::LoadLocalGame();
    game::SaveFileModel& r = *game::SaveGameController::GetSaveFile();
    for (auto& [e, m] : r.MaterialData) {
        const game::MaterialModel* t = game::MaterialData::GetMaterialData(e);
        m.Unlocked = true;
        m.CashValueLevel = t->MaxCashValueLevel;
        m.SpawnTimeLevel = t->MaxSpawnTimeReductionLevel;
        m.GravityLevel = t->GravityMaxLevel;
    }
    for (auto& [e, g] : r.GrinderData) {
        const game::GrinderModel* t = game::GrinderData::GetMaterialData(e);
        g.Unlocked = true;
        g.CurrentTeethDamageLevel = t->MaxDamageLevel;
        g.CurrentTeethCountLevel = t->MaxTeethLevel;
        g.SpinLevel = t->MaxSpinLevel;
    }
    r.SelectedMaterialType = game::ElementType::Trundles;
    r.SelectedTeethType = game::ElementType::Trundles;
    game::SaveGameController::SaveGame();
    game::SaveGameController::ResetForTests();
    return dir;
}

void Simulate(benchmark::State& state, bool lateGame, bool calibrated = false) {
    pw::Log::SetEchoToStderr(false);
    const fs::path from = lateGame ? LateGameSave() : fs::path();
    double simulated = 0, real = 0;
    for (auto _ : state) {
        sim::SimulationOptions o;
        o.gameSeconds = calibrated ? 7 * 86400.0 : kGameSeconds;
        o.calibrated = calibrated;
        o.seed = 1;
        o.out = BenchDir(lateGame ? "late" : "new");
        o.fromDataDir = from;
        double loopReal = 0;
        // The last progress report comes when the game time is done, before the files are
        // written: the speed of the simulation itself.
        const sim::SimulationResult r = sim::RunSimulation(o, [&](double done, double, double realSeconds) {
            if (done >= o.gameSeconds - 1e-6) loopReal = realSeconds;
        });
        if (!r.ok) state.SkipWithError(r.error.c_str());
        simulated += o.gameSeconds;
        real += loopReal;
        fs::remove_all(o.out);
    }
    state.counters["sim_s/real_s"] = real > 0 ? simulated / real : 0;
    if (!from.empty()) fs::remove_all(from);
    game::SaveGameController::ResetForTests();
    pw::Paths::ResetForTests();
}

void BM_SimulateNewGame(benchmark::State& state) {
    Simulate(state, false);
}
void BM_SimulateLateGame(benchmark::State& state) {
    Simulate(state, true);
}

void BM_SimulateCalibratedLateGameWeek(benchmark::State& state) {
    Simulate(state, true, true);
}

BENCHMARK(BM_SimulateNewGame)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SimulateCalibratedLateGameWeek)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SimulateLateGame)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
