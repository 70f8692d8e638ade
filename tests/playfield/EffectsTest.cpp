/*
 * Fires particle bursts and sounds by hand on a field with spawning stopped, then counts how many
 * pooled burst objects are out. The parameterised test runs with particles hidden and shown:
 * hiding must stop bursts from being taken without silencing the sounds. A second test checks that
 * overlapping bursts of one kind do not share an object.
 */
#include <gtest/gtest.h>

#include "persistence/SaveGameController.h"
#include "platform/audio/AudioSource.h"
#include "playfield/ParticleEffectsController.h"
#include "playfield/PlayFieldTemplates.h"
#include "playfield/SoundController.h"
#include "support/PlayFieldFixture.h"

namespace game::testing {
namespace {

class EffectsTest : public PlayFieldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        StopSpawning();
    }
    // Adds up the objects currently taken from the pool for five burst templates, so a burst of
    // another kind would go unseen here.
    int BurstsOut() {
        return pool().CountTaken(PlayFieldTemplates::BigMaterialBreak()) +
               pool().CountTaken(PlayFieldTemplates::MaterialBreak()) +
               pool().CountTaken(PlayFieldTemplates::Explosion()) +
               pool().CountTaken(PlayFieldTemplates::GemExplosion()) +
               pool().CountTaken(PlayFieldTemplates::GemExplosionFromGrinder());
    }
};

TEST_P(EffectsTest, HideParticlesTakesNoBurstWhileSoundsStillPlay) {
    const bool hide = GetParam();
    SaveGameController::ToggleHideParticles(hide);
    Step();

    // A big break, a normal break, a blast and both gem bursts.
    materials().SpawnMaterial(Block(MaterialSize::Size5, {kBenchX, 3.f}), MaterialSize::Size4);
    materials().SpawnMaterial(Block(MaterialSize::Size2, {kBenchX + 4.f, 3.f}), MaterialSize::Size1);
    ParticleEffectsController::Instance->PlayExplosion({kBenchX, 0.f});
    GameController::Instance->PlayGemExplosion();
    GameController::Instance->PlayGemExplosionFromGrinder();
    // Two splits, one blast and two gem bursts were asked for, with no frame stepped since, so
    // none has had time to play out and return.
    EXPECT_EQ(BurstsOut(), hide ? 0 : 5);

    SoundController& sounds = *SoundController::Instance;
    sounds.PlayGemAppear();
    sounds.PlayOverDriveRunning();
    EXPECT_TRUE(sounds.gemAppearSound->isPlaying());
    EXPECT_TRUE(sounds.overDriveRunning->isPlaying());
    EXPECT_TRUE(sounds.overDriveRunning->loop());
    // The gem burst plays the gem-awarded sound in either case.
    EXPECT_TRUE(sounds.gemAwarded->isPlaying());

    // Every burst goes back to the pool once it has played out.
    StepSeconds(6.f);
    // Only the run with particles shown tests the return, since the hidden run was at 0 already.
    EXPECT_EQ(BurstsOut(), 0);
}

TEST_F(PlayFieldTest, TwoBurstsOfTheSameKindUseTwoPooledObjects) {
    StopSpawning();
    ParticleEffectsController::Instance->PlayExplosion({kBenchX, 0.f});
    ParticleEffectsController::Instance->PlayExplosion({kBenchX + 3.f, 0.f});
    EXPECT_EQ(pool().CountTaken(PlayFieldTemplates::Explosion()), 2);
}

INSTANTIATE_TEST_SUITE_P(HideParticles, EffectsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace game::testing
