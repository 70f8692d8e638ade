// What the player buys for throughput pays: with a damage that splits a piece at its first
// tooth contact, income per second never falls as the tooth count, the spawn time, the fall
// speed or the spin speed rises. A few levels of each, short fixed-seed runs of the whole game
// scene; the full sweep, with its figures, is bench/field_sweep_bench.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "balance/GrinderData.h"
#include "balance/MaterialData.h"
#include "persistence/SaveGameController.h"
#include "support/PlayFieldFixture.h"

namespace game::testing {
namespace {

// Mercury blocks (spawn time 19 s at level 0, 1 s at level 18) against Diamonds teeth (1 to 55
// teeth), whose damage at level 0 splits any Mercury piece at one contact.
constexpr ElementType kMaterial = ElementType::Mercury;
constexpr ElementType kTeeth = ElementType::Diamonds;
constexpr float kFillSeconds = 10.f;
constexpr float kMeasureSeconds = 20.f;
// The runs are short: a window holds a handful of blocks, so two levels where the spawn timer,
// not the field, sets the pace may differ by a few per cent either way.
constexpr double kWindowNoise = 0.05;

struct Levels {
    int teeth;
    float spawn;
    float fall;
    float spin;
};

struct Sweep {
    const char* name;
    // Ascending levels of one upgrade; the others stay where they are given.
    std::vector<Levels> points;
    friend void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }
};

// A moderate spawn time (5 s: level 14) for the sweeps of the other three, so that the field,
// not the timer, is what they change, at a load the test can afford.
const Sweep kSweeps[] = {
    {"TeethCount", {{0, 14, 10, 15}, {6, 14, 10, 15}, {54, 14, 10, 15}}},
    {"SpawnTime", {{54, 0, 10, 15}, {54, 9, 10, 15}, {54, 18, 10, 15}}},
    {"FallSpeed", {{54, 14, 0, 15}, {54, 14, 10, 15}}},
    {"SpinSpeed", {{54, 14, 10, 0}, {54, 14, 10, 15}}},
};

class FieldThroughputTest : public PlayFieldTest, public ::testing::WithParamInterface<Sweep> {
protected:
    // Cash per second collected over the measured window of a field at `levels`.
    double IncomeAt(const Levels& levels) {
        ReloadScene();
        pw::Random::Seed(kSeed);
        SaveGameController::GetMaterialSaveData(kMaterial)->Unlocked = true;
        SaveGameController::GetGrinderSaveData(kTeeth)->Unlocked = true;
        SaveGameController::SetSelectedMaterialType(kMaterial);
        SaveGameController::SetSelectedTeethType(kTeeth);
        MaterialSaveData& m = *SaveGameController::GetMaterialSaveData(kMaterial);
        m.SpawnTimeLevel = levels.spawn;
        m.GravityLevel = levels.fall;
        GrinderSaveData& g = *SaveGameController::GetGrinderSaveData(kTeeth);
        g.CurrentTeethCountLevel = levels.teeth;
        g.SpinLevel = levels.spin;
        g.CurrentTeethDamageLevel = 0.f;
        StepSeconds(kFillSeconds);
        const double made0 = SaveGameController::GetStatsModel()->TotalMoneyMade;
        StepSeconds(kMeasureSeconds);
        return (SaveGameController::GetStatsModel()->TotalMoneyMade - made0) / kMeasureSeconds;
    }
};

TEST_P(FieldThroughputTest, IncomeNeverFallsAsTheLevelRises) {
    const Sweep& sweep = GetParam();
    double previous = 0;
    for (size_t i = 0; i < sweep.points.size(); ++i) {
        const Levels& l = sweep.points[i];
        const double income = IncomeAt(l);
        SCOPED_TRACE(::testing::Message() << "teeth level " << l.teeth << ", spawn " << l.spawn << ", fall "
                                          << l.fall << ", spin " << l.spin << ": " << income << " cash/s");
        EXPECT_GT(income, 0.0);
        if (i > 0) {
            EXPECT_GE(income, previous * (1.0 - kWindowNoise)) << "was " << previous << " a level lower";
        }
        previous = income;
    }
}

INSTANTIATE_TEST_SUITE_P(Field, FieldThroughputTest, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& info) { return info.param.name; });

}  // namespace
}  // namespace game::testing
