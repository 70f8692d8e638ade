/*
 * Lights a bomb between two blocks and compares what the blast did to blocks, gems, pool and
 * statistics. The same scene runs twice, lit by a tap or by repeated tooth contacts, and both runs
 * share the checks after the fuse. Bodies first get time to settle, because the bomb's landing on
 * the tooth pad is itself the first counted contact. After lighting, the physics is stepped just
 * past the fuse time before anything is checked.
 */
#include <gtest/gtest.h>

#include "persistence/SaveGameController.h"
#include "platform/engine/Input.h"
#include "platform/physics/PhysicsTapRouter.h"
#include "playfield/BombPrefab.h"
#include "playfield/GemMaterialPrefab.h"
#include "playfield/PlayFieldTemplates.h"
#include "support/PlayFieldFixture.h"

namespace game::testing {
namespace {

constexpr float kFloorTop = 0.25f;  // m

class BombTest : public PlayFieldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Spawning stops once the base fixture is up, so the active pieces counted at the end come
        // from this test alone.
        PlayFieldTest::SetUp();
        StopSpawning();
    }
    // Centre height that leaves a 0.01 gap above the floor, so a body drops the last bit and makes
    // a real contact: a half height of 0.3 gives 0.56.
    float RestY(float halfHeight) const { return kFloorTop + halfHeight + 0.01f; }
};

// Lit by a tap (false) or by tooth contacts (true).
TEST_P(BombTest, BlastSplitsEveryRegisteredBodyInRangeOnceAndLeavesGemsAlone) {
    const bool byTeeth = GetParam();
    const float bombX = kBenchX + 1.f;
    // Plain floor everywhere but a tooth pad under the bomb.
    StaticBox("FloorLeft", "Untagged", {kBenchX - 4.f, 0.f}, {8.8f, 2.f * kFloorTop});
    // Relative to kBenchX the pad covers 0.5 to 1.5 and the floors end at 0.4 and begin at 1.6, so
    // only the bomb stands on the pad. The near blocks are 2 away from the bomb on either side,
    // the far one 6.5.
    StaticBox("Pad", byTeeth ? "Tooth" : "Untagged", {bombX, 0.f}, {1.f, 2.f * kFloorTop});
    StaticBox("FloorRight", "Untagged", {kBenchX + 6.f, 0.f}, {8.8f, 2.f * kFloorTop});

    const float h5 = 0.5f * field::BlockSide(MaterialSize::Size5);
    MaterialPrefab* near1 = Block(MaterialSize::Size5, {kBenchX - 1.f, RestY(h5)});
    MaterialPrefab* near2 = Block(MaterialSize::Size5, {kBenchX + 3.f, RestY(h5)});
    MaterialPrefab* far = Block(MaterialSize::Size5, {kBenchX + 7.5f, RestY(h5)});
    // Gem pieces resting on the two near blocks, well within range.
    const pw::PoolTemplate& gemTemplate = *materials().GetGemMaterialSize(MaterialSize::Size2);
    GemMaterialPrefab* gems[2];
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? kBenchX - 1.f : kBenchX + 3.f;
        gems[i] =
            pool().Take(gemTemplate, {x, kFloorTop + 2.f * h5 + 0.4f})->GetComponent<GemMaterialPrefab>();
        gems[i]->SetupGem(MaterialSize::Size2, 2.f);
    }
    pw::GameObject* bombObject = pool().Take(PlayFieldTemplates::Bomb(), {bombX, RestY(field::kBombRadius)});
    auto* bomb = bombObject->GetComponent<BombPrefab>();
    // Kept to compare a difference later, as the total need not start at zero.
    const double bombsUsed = SaveGameController::GetStatsModel()->TotalBombsUsed;
    StepSeconds(0.5f);
    ASSERT_FALSE(bomb->started);

    if (byTeeth) {
        // The first landing was one tooth contact; two more light it.
        ASSERT_EQ(bomb->toothHitCount, field::kBombToothHits - 1);
        // toothHitCount counts down, so each pass takes one off and the bomb may start only on the
        // last. Lifting it to y = 4 for three steps breaks the contact, so that putting it back
        // counts as a new one; clearing the velocity removes the speed gained in the fall.
        for (int i = 0; i < field::kBombToothHits - 1; ++i) {
            EXPECT_FALSE(bomb->started);
            bombObject->transform().setPosition({bombX, 4.f});
            Step(3);
            bombObject->transform().setPosition({bombX, RestY(field::kBombRadius)});
            bomb->rb->setVelocity({0.f, 0.f});
            StepSeconds(0.3f);
        }
    } else {
        // The conversion from screen to world ignores its argument and returns the bomb's
        // position, so the event needs no screen point.
        pw::PhysicsTapRouter router([&](pw::Vec2) { return bombObject->transform().position(); });
        pw::PointerEvent tap;
        tap.type = pw::PointerEvent::Type::Down;
        EXPECT_TRUE(router.HandlePointer(tap));
    }
    ASSERT_TRUE(bomb->started);
    // A second light leaves the countdown running where it was.
    const float left = bomb->countdownTime;
    bomb->StartBomb();
    EXPECT_EQ(bomb->countdownTime, left);

    StepSeconds(field::kBombFuseTime + 0.1f);

    EXPECT_FALSE(bombObject->activeInHierarchy());
    EXPECT_EQ(SaveGameController::GetStatsModel()->TotalBombsUsed - bombsUsed, 1.0);
    EXPECT_FALSE(near1->gameObject().activeInHierarchy());
    EXPECT_FALSE(near2->gameObject().activeInHierarchy());
    EXPECT_TRUE(far->gameObject().activeInHierarchy());
    // Each of the two near blocks breaks into three pieces of the next size. A body hit twice, or
    // a fresh piece caught by the same blast, would show up as Size3.
    EXPECT_EQ(CountActive(MaterialSize::Size4), 6);
    EXPECT_EQ(CountActive(MaterialSize::Size3), 0);
    for (GemMaterialPrefab* gem : gems) {
        EXPECT_TRUE(gem->gameObject().activeInHierarchy());
        EXPECT_EQ(gem->gemHealth, GemMaterialPrefab::kGemHits);
    }
    // A split gem would have taken smaller gem pieces from the pool.
    EXPECT_EQ(pool().CountTaken(*materials().GetGemMaterialSize(MaterialSize::Size1)), 0);
}

INSTANTIATE_TEST_SUITE_P(LitBy, BombTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ToothHits" : "Tap"; });

}  // namespace
}  // namespace game::testing
