#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "balance/ExternalMultipliers.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "playfield/GemMaterialPrefab.h"
#include "playfield/PlayFieldTemplates.h"
#include "support/PlayFieldFixture.h"

namespace game::testing {
namespace {

constexpr float kPadTop = 0.25f;  // top of the test teeth, m

class MaterialBodyTest : public PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        StopSpawning();
    }
    // A wide tooth to land on, its top at kPadTop.
    pw::GameObject* ToothPad(float x, float width = 4.f) {
        // The box is centred on y = 0, so a height of 2 x 0.25 puts its top at 0.25.
        return StaticBox("TestTooth", "Tooth", {x, 0.f}, {width, 2.f * kPadTop});
    }
    // Puts a body just above the pad (slow landing, no bounce) and lets it settle there.
    void Drop(pw::Component& body, float halfHeight, float x = kBenchX) {
        // The gap of 0.01 lets the contact begin during the steps below, at a low speed.
        // halfHeight is the distance from the body's centre to its underside when it is not
        // turned.
        body.transform().setPosition({x, kPadTop + halfHeight + 0.01f});
        body.transform().setRotation(0.f);
        if (auto* rb = body.gameObject().GetComponent<pw::Rigidbody2D>()) {
            // Speed and spin left over from an earlier fall would change the landing and could
            // bounce the body into a second contact.
            rb->setVelocity({0.f, 0.f});
            rb->setAngularVelocity(0.f);
        }
        StepSeconds(0.6f);
    }
    // Lifts it clear of the pad for long enough that the contact ends.
    void Lift(pw::Component& body, float x = kBenchX) {
        body.transform().setPosition({x, 6.f});
        // Moving the body does not end the contact by itself; the physics has to step with the two
        // apart. The speed gained in these steps is then cleared.
        Step(3);
        if (auto* rb = body.gameObject().GetComponent<pw::Rigidbody2D>()) rb->setVelocity({0.f, 0.f});
    }
    // What one landing costs a block: the tooth damage scaled by one fixed step. It is charged
    // once per contact, however long the block then lies there.
    static double HitDamage() {
        return GrinderCalculations::ToothDamage() * static_cast<double>(pw::Time::fixedDeltaTime());
    }
};

TEST_F(MaterialBodyTest, ABlockAtExactlyZeroHealthHoldsAndSplitsOnTheNextHit) {
    ToothPad(kBenchX);
    MaterialPrefab* block = Block(MaterialSize::Size5, {kBenchX, 5.f});
    const float half = 0.5f * field::BlockSide(MaterialSize::Size5);
    // Computed just as the game's hit is, so the subtraction gives exactly 0.0 and the test can
    // compare without a tolerance. Zero still holds; the second landing takes health below zero
    // and splits the block.
    block->health = HitDamage();

    Drop(*block, half);
    EXPECT_EQ(block->health, 0.0);
    EXPECT_TRUE(block->gameObject().activeInHierarchy());
    EXPECT_FALSE(block->dead);
    EXPECT_EQ(CountActive(MaterialSize::Size4), 0);

    Lift(*block);
    Drop(*block, half);
    EXPECT_FALSE(block->gameObject().activeInHierarchy());
    EXPECT_EQ(CountActive(MaterialSize::Size4), 3);
}

TEST_F(MaterialBodyTest, ASplitGivesThreePiecesOneSizeSmallerAtTheThreeOffsets) {
    // Runs down to Size1, whose pieces have the enum value just below it.
    for (int s = static_cast<int>(MaterialSize::Size5); s >= static_cast<int>(MaterialSize::Size1); --s) {
        const auto size = static_cast<MaterialSize>(s);
        const auto smaller = static_cast<MaterialSize>(s - 1);
        SCOPED_TRACE(s);
        const pw::Vec2 at{kBenchX, 3.f};
        MaterialPrefab* block = Block(size, at);
        // Half the side of the block being split is the offset of its pieces. A side of 1 split at
        // y = 3 gives two pieces at y = 3.5 and one at y = 2.5; the lower left corner stays empty.
        const float h = 0.5f * block->transform().localScale().x;
        const int before = CountActive(smaller);

        // No step follows before the checks, so the pieces are still exactly where the split put
        // them.
        materials().SpawnMaterial(block, smaller);

        EXPECT_FALSE(block->gameObject().activeInHierarchy());
        EXPECT_EQ(CountActive(smaller), before + 3);
        const pw::Vec2 expected[3] = {{at.x + h, at.y + h}, {at.x - h, at.y + h}, {at.x + h, at.y - h}};
        int found = 0;
        for (const auto& [id, piece] : materials().instantiatedObject) {
            if (!piece->gameObject().activeInHierarchy() || piece->materialSize != smaller) continue;
            for (const pw::Vec2& e : expected) {
                const pw::Vec2 p = piece->transform().position();
                // The offsets lie at least a full block side apart, so a piece can match no more
                // than one of them.
                if (std::fabs(p.x - e.x) > 1e-4f || std::fabs(p.y - e.y) > 1e-4f) continue;
                ++found;
                EXPECT_EQ(piece->elementType, block->elementType);
                EXPECT_EQ(piece->health,
                          MaterialCalculations::GetMaterialHealth(piece->elementType, smaller));
                EXPECT_FLOAT_EQ(piece->transform().localScale().x, field::BlockSide(smaller));
                EXPECT_FALSE(piece->dead);
            }
        }
        EXPECT_EQ(found, 3);
        // Clears the bench, or these pieces would lie where the next size is split.
        for (const auto& [id, piece] : materials().instantiatedObject)
            if (piece->gameObject().activeInHierarchy()) pool().Return(&piece->gameObject());
    }
}

TEST_F(MaterialBodyTest, ABodyReachingTheCollectorPaysOnceAndCountsOnce) {
    const float collectorTop = field::kCollectorY + 0.5f * field::kCollectorHeight;
    MaterialPrefab* block = Block(MaterialSize::Size3, {0.f, collectorTop + 0.6f});
    const double cash = SaveGameController::GetCurrentCash();
    const double crushed = SaveGameController::GetStatsModel()->TotalMaterialsCrushed;
    const double collected = SaveGameController::GetElementCollected(block->elementType);
    // Read before the fall, while the block is still in play. The wallet must rise by this amount
    // once; a second payment would show as twice the value.
    const double value = block->cashValue;
    // With a value of zero the cash check below would pass even if nothing were paid.
    ASSERT_GT(value, 0.0);

    StepSeconds(2.f);

    EXPECT_FALSE(block->gameObject().activeInHierarchy());
    EXPECT_DOUBLE_EQ(SaveGameController::GetCurrentCash() - cash, value);
    EXPECT_EQ(SaveGameController::GetStatsModel()->TotalMaterialsCrushed - crushed, 1.0);
    EXPECT_EQ(SaveGameController::GetElementCollected(block->elementType) - collected, 1.0);
}

TEST_F(MaterialBodyTest, TwoLethalContactsInOneStepSplitOnce) {
    // Two teeth under the two halves of the block: both contacts start in the same step.
    StaticBox("ToothA", "Tooth", {kBenchX - 0.5f, 0.f}, {0.6f, 2.f * kPadTop});
    // The teeth cover -0.8 to -0.2 and 0.2 to 0.8 around the bench's centre, leaving a gap of 0.4
    // under the middle of the block.
    StaticBox("ToothB", "Tooth", {kBenchX + 0.5f, 0.f}, {0.6f, 2.f * kPadTop});
    MaterialPrefab* block = Block(MaterialSize::Size5, {kBenchX, 5.f});
    // Half a hit of health makes either contact lethal alone: 0.5 - 1 = -0.5 hits. The second
    // contact therefore meets a block that has already split and must not split it again, which
    // would leave six pieces.
    block->health = 0.5 * HitDamage();

    Drop(*block, 0.5f * field::BlockSide(MaterialSize::Size5));

    EXPECT_FALSE(block->gameObject().activeInHierarchy());
    EXPECT_EQ(CountActive(MaterialSize::Size4), 3);
    EXPECT_EQ(CountActive(MaterialSize::Size3), 0);
}

TEST_F(MaterialBodyTest, AGemPieceSplitsOnItsThirdToothContact) {
    ToothPad(kBenchX);
    pw::GameObject* go = pool().Take(*materials().GetGemMaterialSize(MaterialSize::Size3), {kBenchX, 5.f});
    auto* gem = go->GetComponent<GemMaterialPrefab>();
    gem->SetupGem(MaterialSize::Size3, 1.5f);
    const pw::PoolTemplate& smaller = *materials().GetGemMaterialSize(MaterialSize::Size2);
    // A little over half the height, so the gem starts slightly higher above the pad than a block
    // does: for a height of 1 its centre is 0.56 above the pad's top.
    const float half = 0.55f * go->transform().localScale().y;

    for (int hit = 1; hit <= 2; ++hit) {
        Drop(*gem, half);
        EXPECT_EQ(gem->gemHealth, GemMaterialPrefab::kGemHits - hit);
        EXPECT_TRUE(go->activeInHierarchy());
        Lift(*gem);
    }
    EXPECT_EQ(pool().CountTaken(smaller), 0);
    // The third landing: stop at the split, before the new pieces touch the pad themselves.
    gem->transform().setPosition({kBenchX, kPadTop + half + 0.01f});
    gem->transform().setRotation(0.f);
    go->GetComponent<pw::Rigidbody2D>()->setVelocity({0.f, 0.f});
    // Drop would run its full 0.6 s and let the new pieces land and lose hits. This stops on the
    // step in which the gem goes, or after 30 steps if it never does.
    for (int i = 0; i < 30 && go->activeInHierarchy(); ++i) Step();
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(pool().CountTaken(smaller), 3);
    std::vector<GemMaterialPrefab*> gems;
    for (const auto& object : scene().objects())
        if (object->activeInHierarchy() && object->poolTemplate() == &smaller)
            gems.push_back(object->GetComponent<GemMaterialPrefab>());
    ASSERT_EQ(gems.size(), 3u);
    for (GemMaterialPrefab* piece : gems) {
        // The value is handed on whole, 1.5 to each of the three pieces rather than 0.5, and their
        // hits start from full again.
        EXPECT_FLOAT_EQ(piece->gemValue, 1.5f);
        EXPECT_EQ(piece->gemHealth, GemMaterialPrefab::kGemHits);
    }
}

// A block lying on a wheel splits where it lies, its lower piece towards the axle. Blocks at a
// sweep of places around the upper half of each wheel, the wheels with the starting teeth and
// then with the most, the wheels turning on between the splits: no piece stays inside a wheel
// (one held there turns with it for good, never worn and never collected).
TEST_F(MaterialBodyTest, ABlockSplittingOnAWheelLeavesNoPieceInsideIt) {
    const float restOn = field::kGrinderCoreRadius + 0.5f * field::BlockSide(MaterialSize::Size5) + 0.05f;
    const pw::Vec2 axles[2] = {{-field::kGrinderX, field::kGrinderY}, {field::kGrinderX, field::kGrinderY}};
    auto insideAWheel = [&](pw::Vec2 p) {
        for (const pw::Vec2& axle : axles)
            if (glm::length(p - axle) < field::kGrinderCoreRadius) return true;
        return false;
    };
    for (const bool mostTeeth : {false, true}) {
        if (mostTeeth) {
            SaveGameController::GetGrinderSaveData(SaveGameController::GetSelctedTeethType())
                ->CurrentTeethCountLevel = GrinderCalculations::MaxToothLevel();
            EventsController::FireGrinderUpgraded();
        }
        for (const pw::Vec2& axle : axles) {
            for (int degrees = 10; degrees <= 170; degrees += 8) {
                SCOPED_TRACE(::testing::Message()
                             << (mostTeeth ? "most teeth, " : "starting teeth, ") << "wheel at x " << axle.x
                             << ", block at " << degrees << " deg");
                const float a = static_cast<float>(degrees) * 0.017453292f;
                MaterialPrefab* block =
                    Block(MaterialSize::Size5, axle + restOn * pw::Vec2{std::cos(a), std::sin(a)});
                materials().SpawnMaterial(block, MaterialSize::Size4);
                StepSeconds(1.5f);
                for (const auto& [id, piece] : materials().instantiatedObject) {
                    if (!piece->gameObject().activeInHierarchy()) continue;
                    const pw::Vec2 p = piece->transform().position();
                    EXPECT_FALSE(insideAWheel(p))
                        << piece->gameObject().name() << " at (" << p.x << ", " << p.y << ")";
                    pool().Return(&piece->gameObject());
                }
            }
        }
    }
}

// The multiplier source is a plain function without arguments, so its factor lives here, where the
// test can change it between landings.
double gOverDriveMultiplier = 1.0;
double OverDriveSource() {
    return gOverDriveMultiplier;
}

TEST_F(MaterialBodyTest, OverdriveMultipliesTheDamagePerContactByFive) {
    ToothPad(kBenchX);
    MaterialPrefab* block = Block(MaterialSize::Size5, {kBenchX, 5.f});
    const float half = 0.5f * field::BlockSide(MaterialSize::Size5);
    // Has to outlast both landings, six normal hits in total, because the same block is measured
    // twice.
    block->health = 1.0;
    ExternalMultipliers::SetOverDriveDamageMultiplierSource(&OverDriveSource);
    GameController::Instance->secondCountdown = 1e9f;  // keep the damage window from rolling over

    double damage[2];
    for (int i = 0; i < 2; ++i) {
        gOverDriveMultiplier = i == 0 ? 1.0 : 5.0;
        const double before = block->health;
        const double averaged = GameController::Instance->damageDealtInOneSecond;
        Drop(*block, half);
        damage[i] = before - block->health;
        // The running damage total must grow by what the block lost. It is compared as a
        // difference, since the first landing is still in the total at the second.
        EXPECT_NEAR(GameController::Instance->damageDealtInOneSecond - averaged, damage[i], 1e-12);
        Lift(*block);
    }
    // Without this, two landings that did no damage would pass the check below, as 0 = 5 x 0.
    EXPECT_GT(damage[0], 0.0);
    EXPECT_NEAR(damage[1], 5.0 * damage[0], 1e-12);
}

}  // namespace
}  // namespace game::testing
