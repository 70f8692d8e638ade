// The whole laid-out field left to play for ten minutes of game time: nothing leaves it, and
// every piece the pool hands out is accounted for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "balance/BaseCalculations.h"
#include "balance/GrinderCalculations.h"
#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "balance/MaterialCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "playfield/PlayFieldTemplates.h"
#include "playfield/SpawnController.h"
#include "support/PlayFieldFixture.h"

namespace game::testing {
namespace {

constexpr float kPlaySeconds = 600.f;
// Below the grinders' axles nothing holds a piece up: it falls to the collector within a
// second or two. One that stays there longer is wedged somewhere.
constexpr float kLongestFallSeconds = 5.f;

struct FieldCase {
    const char* name;
    std::uint64_t seed;
    // Changes the new game's save before the first frame (the grinders and the spawner read it
    // when they start).
    std::function<void()> prepare;
    bool bombsAndGems;  // the run is expected to blow up bombs and collect gem pieces
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

void MaxGrinder(ElementType teeth) {
    SaveGameController::SetSelectedTeethType(teeth);
    GrinderSaveData& g = *SaveGameController::GetGrinderSaveData(teeth);
    g.Unlocked = true;
    g.CurrentTeethCountLevel = GrinderCalculations::MaxToothLevel();
    g.SpinLevel = GrinderCalculations::MaxSpinLevel();
    g.CurrentTeethDamageLevel = GrinderCalculations::MaxToothDamageLevel();
}

void FastestSpawn() {
    MaterialSaveData& m =
        *SaveGameController::GetMaterialSaveData(SaveGameController::GetSelectedMaterialType());
    m.SpawnTimeLevel = MaterialCalculations::MaxSpawnTimeLevel();
    m.GravityLevel = MaterialCalculations::MaxGravityLevel();
}

// Bombs instead of blocks and gem pieces out of breaks as often as the general upgrades allow.
void MostBombsAndGems() {
    GeneralUpgradeModel& g = *SaveGameController::GetGeneralUpgradeModel();
    g.IncreaseBombChanceLevel = static_cast<float>(IncreaseBombSpawnChanceCalculations::MaxLevel);
    g.IncreaseGemChanceLevel = static_cast<float>(IncreaseGemChanceCalculations::MaxLevel);
}

const FieldCase kCases[] = {
    {"NewGame", 5, [] {}, false},
    // The starting teeth at their maximum: three slow teeth, blocks every second, and the most
    // bombs and gem pieces.
    {"UpgradedStartingGrinder", 5,
     [] {
         MaxGrinder(ElementType::Graphite);
         FastestSpawn();
         MostBombsAndGems();
     },
     true},
};

class ClosedFieldTest : public PlayFieldTest, public ::testing::WithParamInterface<FieldCase> {
protected:
    // Active field bodies (pieces and bombs). The candidates are the pool's root objects with
    // a body tag, gathered again whenever the scene has grown.
    template <typename F>
    void ForEachActiveBody(F&& f) {
        if (scene().objectCount() != scannedObjects_) {
            scannedObjects_ = scene().objectCount();
            candidates_.clear();
            for (const auto& go : scene().objects())
                if (go->CompareTag(BaseCalculations::MaterialTag.data()) || go->CompareTag("Bomb"))
                    candidates_.push_back(go.get());
        }
        for (pw::GameObject* go : candidates_)
            if (go->activeInHierarchy()) f(*go);
    }

    static bool InsideField(pw::Vec2 p) {
        return std::fabs(p.x) < field::kSideWallX && p.y > field::kCollectorTopY && p.y < field::kRailTopY;
    }

private:
    size_t scannedObjects_ = 0;
    std::vector<pw::GameObject*> candidates_;
};

TEST_P(ClosedFieldTest, EveryBodyStaysInsideAndEveryPieceEndsAccountedFor) {
    const FieldCase& c = GetParam();
    pw::Random::Seed(c.seed);
    c.prepare();
    const double cash0 = SaveGameController::GetCurrentCash();
    const StatsModel stats0 = *SaveGameController::GetStatsModel();

    const int frames = static_cast<int>(kPlaySeconds / pw::Time::fixedDeltaTime());
    int outside = 0;
    std::string firstOutside;
    int mostBodies = 0;
    std::unordered_map<const pw::GameObject*, int> belowSince;
    int longestBelow = 0;
    for (int frame = 0; frame < frames; ++frame) {
        Step();
        int bodies = 0;
        ForEachActiveBody([&](pw::GameObject& go) {
            ++bodies;
            const pw::Vec2 p = go.transform().position();
            if (p.y < field::kGrinderY) {
                const int since = belowSince.try_emplace(&go, frame).first->second;
                if (frame - since > longestBelow) longestBelow = frame - since;
            } else {
                belowSince.erase(&go);
            }
            if (InsideField(p)) return;
            if (outside++ == 0) {
                std::ostringstream s;
                s << go.name() << " at (" << p.x << ", " << p.y << ") after "
                  << static_cast<float>(frame + 1) * pw::Time::fixedDeltaTime() << " s";
                firstOutside = s.str();
            }
        });
        if (bodies > mostBodies) mostBodies = bodies;
        for (auto it = belowSince.begin(); it != belowSince.end();)
            it = it->first->activeInHierarchy() ? std::next(it) : belowSince.erase(it);
    }

    const MaterialController::PieceTally& t = materials().pieces;
    std::int64_t active = 0;
    ForEachActiveBody([&](pw::GameObject& go) {
        if (go.GetComponent<MaterialPrefab>()) ++active;
    });
    SCOPED_TRACE(::testing::Message()
                 << "taken " << t.taken << ", active " << active << ", collected " << t.collected
                 << ", split " << t.split << ", cleared " << t.cleared << ", lost " << t.lost
                 << ", lost bombs " << materials().lostBombs << ", most bodies at once " << mostBodies
                 << ", longest below the axles (frames) " << longestBelow);
    // The run did what it is meant to: a busy field that grinds and pays.
    EXPECT_GT(t.split, 50);
    EXPECT_GT(t.collected, 200);
    if (c.bombsAndGems) {
        EXPECT_GT(SaveGameController::GetStatsModel()->TotalBombsUsed, stats0.TotalBombsUsed);
        EXPECT_GT(SaveGameController::GetStatsModel()->TotalGemsEarned, stats0.TotalGemsEarned);
    }

    EXPECT_EQ(outside, 0) << "first outside: " << firstOutside;
    EXPECT_LT(static_cast<float>(longestBelow) * pw::Time::fixedDeltaTime(), kLongestFallSeconds);
    EXPECT_EQ(t.lost, 0);
    EXPECT_EQ(materials().lostBombs, 0);
    EXPECT_EQ(t.taken, active + t.collected + t.split + t.cleared + t.lost);
    EXPECT_EQ(SpawnController::jamsShaken, 0) << "a working field is never knocked";

    // The wallet moved only by what was earned and spent.
    const StatsModel& stats = *SaveGameController::GetStatsModel();
    const double made = stats.TotalMoneyMade - stats0.TotalMoneyMade;
    const double spent = stats.TotalMoneySpent - stats0.TotalMoneySpent;
    EXPECT_GT(made, 0.0);
    EXPECT_NEAR(SaveGameController::GetCurrentCash() - cash0, made - spent, 1e-9 * (1.0 + made));
}

// The safety net under the field: whatever is found far below the collector goes back to the
// pool without paying, and only the first one is logged.
class FieldSafetyNetTest : public PlayFieldTest {};

TEST_F(FieldSafetyNetTest, ABodyFarBelowTheCollectorGoesBackToThePoolAndOnlyTheFirstIsLogged) {
    StopSpawning();
    std::vector<std::string> warnings;
    const int receiver =
        pw::Log::AddReceiver([&](const std::string& text, const std::string&, pw::LogKind kind) {
            if (kind == pw::LogKind::Warning && text.find("fell out of the field") != std::string::npos)
                warnings.push_back(text);
        });
    const float below = field::kLostBodyY - 1.f;
    MaterialPrefab* block = Block(MaterialSize::Size3, {kBenchX, below});
    pw::GameObject* gem =
        pool().Take(*materials().GetGemMaterialSize(MaterialSize::Size2), {kBenchX + 3.f, below});
    pw::GameObject* bomb = pool().Take(PlayFieldTemplates::Bomb(), {kBenchX + 6.f, below});
    // Just above the line: still on its way down, left alone.
    MaterialPrefab* falling = Block(MaterialSize::Size3, {kBenchX + 9.f, field::kLostBodyY + 0.5f});
    const double cash = SaveGameController::GetCurrentCash();

    Step();
    EXPECT_TRUE(pool().IsInPool(&block->gameObject()));
    EXPECT_TRUE(pool().IsInPool(gem));
    EXPECT_TRUE(pool().IsInPool(bomb));
    EXPECT_TRUE(falling->gameObject().activeInHierarchy());
    EXPECT_EQ(materials().pieces.lost, 2);
    EXPECT_EQ(materials().lostBombs, 1);
    EXPECT_EQ(SaveGameController::GetCurrentCash(), cash);

    StepSeconds(2.f);
    EXPECT_TRUE(pool().IsInPool(&falling->gameObject()));
    EXPECT_EQ(materials().pieces.lost, 3);
    pw::Log::RemoveReceiver(receiver);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("MaterialSize3"), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Field, ClosedFieldTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game::testing
