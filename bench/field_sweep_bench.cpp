// What the field delivers for each throughput upgrade: pieces collected per second and cash per
// second at every level of the tooth count, the spawn time, the fall speed and the spin speed,
// from level 0 to the upgrade's maximum, the other three held at their maximum; and the fall
// speed and spin sweeps once more with a single tooth ("...OneTooth"), where the field, not the
// timer, is the limit.
//
// The fixed material is Mercury (spawn time 19 s at level 0, 1 s at its highest level; fall
// speed 9.81 to 19.81 m/s^2), the fixed teeth Diamonds (1 to 55 teeth, every count the grinder
// table allows; spin 50 to 125 deg/s) at damage level 0, which splits any piece of Mercury at
// its first tooth contact: the sweep shows what the field's geometry passes, not what damage
// allows.
//
// "What the timer offers": a Size5 block every spawn interval T, alternately left and right,
// each ground down to 243 smallest pieces (3^5) before it reaches the collector, so 243 / T
// pieces per second and 243 / T times the cash value per second. "share" is the measured
// pieces per second over that figure.
//
// Each point: a new game with those levels, 40 s to fill the field, then pieces and cash counted
// over at least 120 s of game time (a whole number of spawn intervals), 60 frames per second,
// one fixed seed. The benchmark's time is the
// real time of the whole point.
// Counters: pieces/s, cash/s, offered/s, share, contacts/s (tooth contacts begun), most_bodies,
// pile_top_m (mean height of the top of the resting pile; the spawn areas reach down to
// kSpawnAreaY - kSpawnAreaReach), jams (knocks of a jammed field).
// Targets: at the highest levels of all four ("Teeth/54", "SpawnTime/18", ...) share >= 0.8;
// along every sweep pieces/s and cash/s never fall as the level rises (beyond the noise of a
// few per cent where the timer, not the field, sets the pace); jams 0.
//
//   build/pebblewick_bench --benchmark_filter=FieldSweep
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "BenchGame.h"
#include "balance/ElementType.h"
#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "playfield/PlayFieldLayout.h"
#include "playfield/SpawnController.h"

namespace {

using game::ElementType;

constexpr float kFrame = 1.f / 60.f;
constexpr float kFillSeconds = 40.f;
constexpr float kMeasureSeconds = 120.f;
constexpr ElementType kMaterial = ElementType::Mercury;
constexpr ElementType kTeeth = ElementType::Diamonds;
constexpr double kPiecesPerBlock = 243.0;  // 3^5: a Size5 block ground to the smallest size

enum class Upgrade { Teeth, SpawnTime, FallSpeed, Spin };

// Every throughput level of the fixed material and teeth at its maximum, then `which` at `level`.
// `oneTooth`: the tooth count at level 0 instead of its maximum, so that the field, not the
// spawn timer, is the limit and the fall speed and spin sweeps show what they add there.
void PrepareSave(Upgrade which, int level, bool oneTooth) {
    using game::SaveGameController;
    SaveGameController::GetMaterialSaveData(kMaterial)->Unlocked = true;
    SaveGameController::GetGrinderSaveData(kTeeth)->Unlocked = true;
    SaveGameController::SetSelectedMaterialType(kMaterial);
    SaveGameController::SetSelectedTeethType(kTeeth);
    game::MaterialSaveData& m = *SaveGameController::GetMaterialSaveData(kMaterial);
    game::GrinderSaveData& g = *SaveGameController::GetGrinderSaveData(kTeeth);
    m.SpawnTimeLevel = which == Upgrade::SpawnTime ? static_cast<float>(level)
                                                   : game::MaterialCalculations::MaxSpawnTimeLevel();
    m.GravityLevel = which == Upgrade::FallSpeed ? static_cast<float>(level)
                                                 : game::MaterialCalculations::MaxGravityLevel();
    g.CurrentTeethCountLevel = which == Upgrade::Teeth ? level
                               : oneTooth              ? 0
                                                       : game::GrinderCalculations::MaxToothLevel();
    g.SpinLevel =
        which == Upgrade::Spin ? static_cast<float>(level) : game::GrinderCalculations::MaxSpinLevel();
    g.CurrentTeethDamageLevel = 0.f;
}

// From the balance tables, so the sweeps can be registered before any save exists.
int MaxLevel(Upgrade which) {
    const game::MaterialModel& m = *game::MaterialData::GetMaterialData(kMaterial);
    const game::GrinderModel& g = *game::GrinderData::GetMaterialData(kTeeth);
    switch (which) {
        case Upgrade::Teeth:
            return g.MaxTeethLevel;
        case Upgrade::SpawnTime:
            return static_cast<int>(m.MaxSpawnTimeReductionLevel);
        case Upgrade::FallSpeed:
            return static_cast<int>(m.GravityMaxLevel);
        case Upgrade::Spin:
            return static_cast<int>(g.MaxSpinLevel);
    }
    return 0;
}

void Sweep(benchmark::State& state, Upgrade which, bool oneTooth = false) {
    const int level = static_cast<int>(state.range(0));
    double pieces = 0, cash = 0, offered = 0, contacts = 0, jams = 0, bodies = 0, pile = 0;
    for (auto _ : state) {
        std::optional<bench::TempDataDir> dir;
        dir.emplace();
        pw::Log::SetEchoToStderr(false);
        pw::Random::Seed(21);
        {
            pw::Engine engine;
            engine.scenes().RegisterScene(game::GameController::GameScene, bench::BuildFieldScene);
            engine.scenes().LoadScene(game::GameController::GameScene);
            PrepareSave(which, level, oneTooth);
            for (int i = 0; i < static_cast<int>(kFillSeconds / kFrame); ++i) engine.Frame(kFrame);
            auto& materials = *game::MaterialController::Instance;
            const std::int64_t collected0 = materials.pieces.collected;
            const std::int64_t contacts0 = materials.toothContacts;
            const double cash0 = game::SaveGameController::GetStatsModel()->TotalMoneyMade;
            int mostBodies = 0;
            double pileTop = 0;
            int samples = 0;
            // A whole number of spawn intervals, so that slow spawns are not counted short.
            const float interval = game::MaterialCalculations::SpawnSpeed();
            const float window = interval * std::ceil(kMeasureSeconds / interval);
            for (int i = 0; i < static_cast<int>(window / kFrame + 0.5f); ++i) {
                engine.Frame(kFrame);
                if (i % 60 == 0) {
                    // The top of the waiting pile: the highest body that has come to rest.
                    int n = 0;
                    float top = game::field::kGrinderY;
                    for (const auto& [id, body] : materials.instantiatedObject) {
                        if (!body->gameObject().activeInHierarchy()) continue;
                        ++n;
                        const pw::Vec2 v = body->rb->velocity();
                        if (v.x * v.x + v.y * v.y < 1.f)
                            top = std::max(top,
                                           body->rb->position().y + 0.5f * body->transform().localScale().x);
                    }
                    if (n > mostBodies) mostBodies = n;
                    pileTop += top;
                    ++samples;
                }
            }
            pieces = static_cast<double>(materials.pieces.collected - collected0) / window;
            cash = (game::SaveGameController::GetStatsModel()->TotalMoneyMade - cash0) / window;
            contacts = static_cast<double>(materials.toothContacts - contacts0) / window;
            offered = kPiecesPerBlock / interval;
            jams = game::SpawnController::jamsShaken;
            bodies = mostBodies;
            pile = samples ? pileTop / samples : 0;
            state.counters["cash_per_piece"] = game::MaterialCalculations::GetCashValue(kMaterial);
        }
        game::SaveGameController::ResetForTests();
    }
    state.counters["pieces/s"] = pieces;
    state.counters["cash/s"] = cash;
    state.counters["offered/s"] = offered;
    state.counters["share"] = offered > 0 ? pieces / offered : 0;
    state.counters["contacts/s"] = contacts;
    state.counters["most_bodies"] = bodies;
    state.counters["jams"] = jams;
    // Mean over the measured seconds, m; the spawn areas reach down to
    // kSpawnAreaY - kSpawnAreaReach.
    state.counters["pile_top_m"] = pile;
}

void Levels(benchmark::internal::Benchmark* b, Upgrade which) {
    for (int level = 0; level <= MaxLevel(which); ++level) b->Arg(level);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

void BM_FieldSweepTeeth(benchmark::State& state) {
    Sweep(state, Upgrade::Teeth);
}
void BM_FieldSweepSpawnTime(benchmark::State& state) {
    Sweep(state, Upgrade::SpawnTime);
}
void BM_FieldSweepFallSpeed(benchmark::State& state) {
    Sweep(state, Upgrade::FallSpeed);
}
void BM_FieldSweepSpin(benchmark::State& state) {
    Sweep(state, Upgrade::Spin);
}
void BM_FieldSweepFallSpeedOneTooth(benchmark::State& state) {
    Sweep(state, Upgrade::FallSpeed, true);
}
void BM_FieldSweepSpinOneTooth(benchmark::State& state) {
    Sweep(state, Upgrade::Spin, true);
}

BENCHMARK(BM_FieldSweepTeeth)->Apply([](benchmark::internal::Benchmark* b) { Levels(b, Upgrade::Teeth); });
BENCHMARK(BM_FieldSweepSpawnTime)->Apply([](benchmark::internal::Benchmark* b) {
    Levels(b, Upgrade::SpawnTime);
});
BENCHMARK(BM_FieldSweepFallSpeed)->Apply([](benchmark::internal::Benchmark* b) {
    Levels(b, Upgrade::FallSpeed);
});
BENCHMARK(BM_FieldSweepSpin)->Apply([](benchmark::internal::Benchmark* b) { Levels(b, Upgrade::Spin); });
BENCHMARK(BM_FieldSweepFallSpeedOneTooth)->Apply([](benchmark::internal::Benchmark* b) {
    Levels(b, Upgrade::FallSpeed);
});
BENCHMARK(BM_FieldSweepSpinOneTooth)->Apply([](benchmark::internal::Benchmark* b) {
    Levels(b, Upgrade::Spin);
});

}  // namespace
