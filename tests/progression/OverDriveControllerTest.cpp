// Overdrive on a headless scene: the cooldown of a new game, 30 seconds at five times the damage, the
// cooldown standing still while it runs, and the ready event once per cooldown.
#include <gtest/gtest.h>
#include "platform/ui/Label.h"
#include "progression/OverDriveCooldownDisplay.h"

#include <cmath>

#include "balance/GrinderCalculations.h"
#include "interface/Header.h"
#include "persistence/OverDriveModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "progression/OverDriveController.h"
#include "progression/ProgressionTestSupport.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

class OverDriveTest : public NewGameTest {
protected:
    // 1/8 s: an exact binary fraction, so the float timers land on whole seconds.
    static constexpr float kFrame = 1.f / 8.f;

    struct Counts {
        int ready = 0, started = 0, ended = 0;
        void Ready() { ++ready; }
        void Started() { ++started; }
        void Ended() { ++ended; }
    };

    void SetUp() override {
        NewGameTest::SetUp();
        EventsController::SubscribeOverDriveReady(&counts, &Counts::Ready);
        EventsController::SubscribeOverDriveStarted(&counts, &Counts::Started);
        EventsController::SubscribeOverDriveEnded(&counts, &Counts::Ended);
        engine.scenes().RegisterScene("OverDrive", [this](pw::Scene& s) {
            controller = s.CreateGameObject("OverDrive")->AddComponent<OverDriveController>();
        });
        engine.scenes().LoadScene("OverDrive");
    }
    void TearDown() override {
        engine.scenes().UnloadAll();
        NewGameTest::TearDown();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.Frame(kFrame);
    }
    float Cooldown() { return SaveGameController::GetOverDriveModel()->OverdriveCooldownTime; }

    pw::Engine engine;
    OverDriveController* controller = nullptr;
    Counts counts;
};

TEST_F(OverDriveTest, ANewGameIsReadyAfterFiveSecondsAndSaysSoOnce) {
    Run(4.875f);
    EXPECT_FALSE(controller->CanStartOverDrive());
    controller->StartOverDrive();  // refused: cooldown left
    EXPECT_FALSE(controller->IsOverDriveRunning());
    EXPECT_EQ(counts.ready, 0);
    Run(0.125f);
    EXPECT_TRUE(controller->CanStartOverDrive());
    Run(60.f);
    EXPECT_EQ(counts.ready, 1);
    EXPECT_EQ(std::string(TextController::GetOverDriveCooldown()), "Ready!");
}

TEST_F(OverDriveTest, RunsThirtySecondsAtFiveTimesTheDamageWhileTheCooldownStands) {
    Run(5.f);
    const double normal = GrinderCalculations::ToothDamage();
    Header::Hooks().startOverDrive();  // the header's button
    EXPECT_TRUE(controller->IsOverDriveRunning());
    EXPECT_EQ(counts.started, 1);
    EXPECT_DOUBLE_EQ(GrinderCalculations::ToothDamage(), 5.0 * normal);
    EXPECT_EQ(SaveGameController::GetStatsModel()->TotalOverDriveUsed, 1);

    Run(29.875f);
    EXPECT_TRUE(controller->IsOverDriveRunning());
    EXPECT_FLOAT_EQ(controller->GetRemainingActiveTime(), 0.125f);
    EXPECT_FLOAT_EQ(Cooldown(), 3600.f);  // not counting during the overdrive
    controller->StartOverDrive();         // a second start while running does nothing
    EXPECT_EQ(counts.started, 1);
    EXPECT_EQ(SaveGameController::GetStatsModel()->TotalOverDriveUsed, 1);

    Run(0.125f);
    EXPECT_FALSE(controller->IsOverDriveRunning());
    EXPECT_EQ(counts.ended, 1);
    EXPECT_DOUBLE_EQ(GrinderCalculations::ToothDamage(), normal);
    EXPECT_EQ(std::string(TextController::GetOverDriveCooldown()), "Over drive cooldown : 1:00:00 seconds");

    // The next one: 3600 s after the end, so 30 + 3600 s after the start; ready fires once more.
    Run(3599.875f);
    EXPECT_FALSE(controller->CanStartOverDrive());
    EXPECT_EQ(counts.ready, 1);
    Run(0.125f);
    EXPECT_TRUE(controller->CanStartOverDrive());
    Run(10.f);
    EXPECT_EQ(counts.ready, 2);
}

TEST_F(OverDriveTest, LeavingTheSceneDuringAnOverdriveKeepsTheCooldownAndDropsTheFactor) {
    Run(5.f);
    controller->StartOverDrive();
    engine.scenes().UnloadAll();
    EXPECT_EQ(OverDriveController::Instance, nullptr);
    EXPECT_FLOAT_EQ(Cooldown(), 3600.f);
    EXPECT_DOUBLE_EQ(ExternalMultipliers::OverDriveDamageMultiplier(), 1.0);
    EXPECT_FALSE(Header::Hooks().startOverDrive);
}

// The header's "Overdrive in" and the cooldown text read one time the same way: to the nearest
// millisecond, then the fraction of a second dropped.
TEST_F(OverDriveTest, TheHeaderAndTheCooldownTextRoundTheSameWay) {
    auto* pill = engine.activeScene()->CreateGameObject("Pill");
    auto* display = pill->AddComponent<OverDriveCooldownDisplay>();
    display->pill = pill;
    display->label = pill->AddComponent<pw::Label>();
    struct Case {
        float left;
        const char* shown;
    };
    for (const Case c : {Case{3599.5f, "0:59:59"}, Case{3599.9996f, "1:00:00"}, Case{59.25f, "0:00:59"},
                         Case{0.25f, "0:00:00"}}) {
        SCOPED_TRACE(c.left);
        SaveGameController::GetOverDriveModel()->OverdriveCooldownTime = c.left;
        engine.Frame(0.f);
        EXPECT_EQ(display->label->text(), std::string("Overdrive in ") + c.shown);
        EXPECT_EQ(std::string(TextController::GetOverDriveCooldown()),
                  std::string("Over drive cooldown : ") + c.shown + " seconds");
    }
}

}  // namespace
}  // namespace game::testing
