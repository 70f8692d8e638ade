#include <gtest/gtest.h>

#include <cmath>

#include "balance/MaterialCalculations.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "playfield/PlayFieldLayout.h"
#include "playfield/SpawnController.h"
#include "support/PlayFieldFixture.h"

namespace game::testing {
namespace {

class SpawnControllerTest : public PlayFieldTest {
protected:
    // Steps until the spawner has made its next attempt (it switches sides on every one).
    // Returns the frames taken.
    int StepToNextAttempt() {
        const bool before = spawner().spawnOnLeft;
        int frames = 0;
        while (spawner().spawnOnLeft == before && frames < 5000) {
            Step();
            ++frames;
        }
        return frames;
    }
    // Size5 blocks whose centre is still inside the area (they fall out of it within a second).
    int FreshBlocksIn(const pw::Collider2D* area) {
        const pw::Vec2 c = area->transform().position();
        int n = 0;
        for (const auto& [id, body] : materials().instantiatedObject) {
            if (!body->gameObject().activeInHierarchy() || body->materialSize != MaterialSize::Size5)
                continue;
            const pw::Vec2 p = body->transform().position();
            if (std::fabs(p.x - c.x) < 0.6f && std::fabs(p.y - c.y) < 0.6f) ++n;
        }
        return n;
    }
};

TEST_F(SpawnControllerTest, AlternatesSidesAndSkipsABlockedArea) {
    SpawnController& spawn = spawner();
    pw::Collider2D* left = spawn.spawnArea1;
    pw::Collider2D* right = spawn.spawnArea2;
    StaticBox("Blocker", "Untagged", left->transform().position(), {0.4f, 0.4f});
    const int period = static_cast<int>(MaterialCalculations::SpawnSpeed() / pw::Time::fixedDeltaTime());

    // The first attempt comes in the first frame and uses the right area.
    EXPECT_EQ(StepToNextAttempt(), 1);
    EXPECT_TRUE(spawn.spawnOnLeft);
    EXPECT_EQ(FreshBlocksIn(right), 1);
    EXPECT_EQ(FreshBlocksIn(left), 0);

    // One spawn period later the left area is tried; it is blocked, so nothing comes, but the
    // side still switches and the wait restarts.
    const int registered = static_cast<int>(materials().instantiatedObject.size());
    const int waited = StepToNextAttempt();
    EXPECT_NEAR(waited, period, 1);
    EXPECT_FALSE(spawn.spawnOnLeft);
    EXPECT_GT(SpawnController::spawnBlockHits, 0);
    EXPECT_EQ(FreshBlocksIn(left), 0);
    EXPECT_EQ(static_cast<int>(materials().instantiatedObject.size()), registered);

    // Then the right area again.
    EXPECT_NEAR(StepToNextAttempt(), period, 1);
    EXPECT_EQ(FreshBlocksIn(right), 1);
    EXPECT_EQ(SpawnController::spawnBlockHits, 0);
}

TEST_F(SpawnControllerTest, SpawnSpeedUpgradeShortensButNeverLengthensTheWait) {
    SpawnController& spawn = spawner();
    Step();
    const float full = MaterialCalculations::SpawnSpeed();
    spawn.currentCountdown = full + 30.f;
    spawn.CheckSpawnSpeed();
    EXPECT_FLOAT_EQ(spawn.currentCountdown, full);
    spawn.currentCountdown = 0.5f;
    spawn.CheckSpawnSpeed();
    EXPECT_FLOAT_EQ(spawn.currentCountdown, 0.5f);
}

// Both spawn areas kept full and a piece lying where no tooth reaches it (as when blocks wedge
// across the funnel on the rails): after ten seconds without a tooth contact, a split or a
// collected piece, every piece gets a knock upwards, once, and the watch starts again. A piece
// on a turning wheel keeps making tooth contacts, so that field is never knocked.
TEST_F(SpawnControllerTest, AJammedFieldIsKnockedLooseAndAWorkingOneNever) {
    SpawnController& spawn = spawner();
    StaticBox("BlockLeft", "Untagged", spawn.spawnArea1->transform().position(), {0.4f, 0.4f});
    StaticBox("BlockRight", "Untagged", spawn.spawnArea2->transform().position(), {0.4f, 0.4f});
    StepSeconds(0.1f);
    ASSERT_EQ(static_cast<int>(materials().instantiatedObject.size()), 0) << "both areas blocked";

    const float shelfY = field::kGrinderY + 3.f;
    pw::GameObject* shelf = StaticBox("Shelf", "Untagged", {0.f, shelfY}, {2.f, 0.2f});
    MaterialPrefab* stuck = Block(MaterialSize::Size3, {0.f, shelfY + 1.f});
    StepSeconds(9.f);
    EXPECT_EQ(SpawnController::jamsShaken, 0);
    EXPECT_LT(std::fabs(stuck->rb->velocity().y), 0.1f) << "lying on the shelf";
    StepSeconds(1.2f);
    EXPECT_EQ(SpawnController::jamsShaken, 1);
    float highest = stuck->transform().position().y;
    for (int i = 0; i < 20; ++i) {
        Step();
        highest = std::max(highest, stuck->transform().position().y);
    }
    EXPECT_GT(highest, shelfY + 0.5f * field::BlockSide(MaterialSize::Size3) + 0.2f) << "knocked up";
    StepSeconds(8.f);
    EXPECT_EQ(SpawnController::jamsShaken, 1) << "the watch starts again after a knock";

    // The same blocked areas, the piece on a wheel instead: tooth contacts go on.
    shelf->SetActive(false);
    pool().Return(&stuck->gameObject());
    Block(MaterialSize::Size5, {field::kGrinderX, field::kGrinderY + field::kGrinderCoreRadius + 0.6f});
    const int before = SpawnController::jamsShaken;
    StepSeconds(30.f);
    EXPECT_EQ(SpawnController::jamsShaken, before);
    EXPECT_GT(materials().toothContacts, 0);
}

}  // namespace
}  // namespace game::testing
