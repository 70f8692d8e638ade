// Offline earnings against a frozen game clock: what an absence pays, the one-day cap, a clock set
// back and forward again, a daylight-saving change, a crash right after a payment, the per-second
// cap of the blocks, the gems of the offline-gems upgrade while away and while playing, and the
// welcome-back panel.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "balance/ExternalMultipliers.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "persistence/DateTime.h"
#include "persistence/OverDriveModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/services/Clock.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progression/OfflineEarnings.h"
#include "progression/ProgressionLayouts.h"
#include "progression/ProgressionTestSupport.h"
#include "progression/WelcomeBackPrefab.h"

namespace game::testing {
namespace {

using Seconds = std::chrono::duration<double>;

DateTime At(const char* iso) {
    return ParseIso8601(iso).value();
}

DateTime Plus(DateTime t, double seconds) {
    return t + std::chrono::duration_cast<DateTime::duration>(Seconds(seconds));
}

class OfflineEarningsTest : public NewGameTest {
protected:
    const DateTime kLeft = At("2026-06-01T12:00:00Z");

    void SetUp() override {
        NewGameTest::SetUp();
        OfflineEarnings::Install();
        pw::Clock::Freeze(kLeft);
        Record().LastTimePlayed = kLeft;
    }
    void TearDown() override {
        engine.scenes().UnloadAll();
        OfflineEarnings::Uninstall();
        NewGameTest::TearDown();
    }
    static void ComeBackAfter(DateTime left, double seconds) { pw::Clock::Freeze(Plus(left, seconds)); }
    static void SetOfflineGemsLevel(float level) {
        SaveGameController::GetGeneralUpgradeModel()->OfflineGemsLevel = level;
    }
    static float Cooldown() { return SaveGameController::GetOverDriveModel()->OverdriveCooldownTime; }

    // The game scene's part that pays at its start: the controller with the panel template.
    void StartScene() {
        engine.scenes().RegisterScene("Offline", [this](pw::Scene& s) {
            scene = &s;
            auto* root = s.CreateGameObject("Root");
            root->AddComponent<pw::RectTransform>();
            OfflineEarnings::Install(&root->transform());
            auto* controller =
                s.CreateGameObject("GeneralUpgradeController")->AddComponent<GeneralUpgradeController>();
            controller->welcomeBackPrefab = &WelcomeBackTemplate();
        });
        engine.scenes().LoadScene("Offline");
        engine.Frame(1.f / 60.f);
    }
    WelcomeBackPrefab* Panel() {
        if (scene->pool().CountTaken(WelcomeBackTemplate()) != 1) return nullptr;
        pw::GameObject* go = scene->Find(WelcomeBackTemplate().name);
        return go ? go->GetComponent<WelcomeBackPrefab>() : nullptr;
    }

    pw::Engine engine;
    pw::Scene* scene = nullptr;
};

TEST_F(OfflineEarningsTest, HundredSecondsPayBlocksCashAndGemsWithoutThePanel) {
    SetOfflineGemsLevel(2);  // 100 gems per hour
    ComeBackAfter(kLeft, 100);
    const double blocks = std::min(100.0 * 200.0, 100.0 * GrinderCalculations::ToothDamage() /
                                                      MaterialCalculations::LocalData().Level5Health);
    StartScene();
    EXPECT_DOUBLE_EQ(SaveGameController::GetElementCollected(ElementType::Graphite), blocks);
    EXPECT_DOUBLE_EQ(SaveGameController::GetCurrentCash(), blocks * MaterialCalculations::CashValue());
    // 100 x 100 / 3600 to two decimals, plus the first frame's passive income (1/60 s at 100 an hour).
    EXPECT_DOUBLE_EQ(SaveGameController::GetCurrentGems(), 2.78 + 100.0 / 3600.0 * (1.f / 60.f));
    EXPECT_FLOAT_EQ(Cooldown(), 0.f);  // 5 s left, 100 s away: run out, stopped at zero
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(SaveGameController::GetLastTimePlayed(), Plus(kLeft, 100));
}

// An overdrive lasts 30 seconds; one that runs at the return (a hidden browser tab stops the
// frames with it running) must not multiply the whole absence.
TEST_F(OfflineEarningsTest, AnOverdriveRunningAtTheReturnDoesNotMultiplyTheAbsence) {
    ComeBackAfter(kLeft, 3600);
    const double normal = OfflineEarnings::GetOfflineMaterialsEarnings();
    ASSERT_LT(normal, 3600 * OfflineEarnings::kMaxBlocksPerSecond / 5);  // below the cap even at 5x
    ExternalMultipliers::SetOverDriveDamageMultiplierSource([] { return 5.0; });
    EXPECT_DOUBLE_EQ(OfflineEarnings::GetOfflineMaterialsEarnings(), normal);
    EXPECT_DOUBLE_EQ(OfflineEarnings::GetFullDayOfflineEarnings(), normal * 24);
    OfflineEarnings::AddOfflineEarnings();
    EXPECT_DOUBLE_EQ(SaveGameController::GetElementCollected(ElementType::Graphite), normal);
}

TEST_F(OfflineEarningsTest, ThreeDaysPayOneDayShortenTheCooldownByAllThreeAndSaySoOnThePanel) {
    ComeBackAfter(kLeft, 3 * 86400.0);
    const double dayOfBlocks = OfflineEarnings::MaterialsFor(86400);
    StartScene();
    EXPECT_DOUBLE_EQ(SaveGameController::GetElementCollected(ElementType::Graphite), dayOfBlocks);
    EXPECT_FLOAT_EQ(Cooldown(), 0.f) << "the cooldown ran out during the absence and stops at zero";
    WelcomeBackPrefab* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->welcomeBackText->text(), "You were offline 72 hours.");
    EXPECT_TRUE(panel->cappedNote->activeSelf());
    EXPECT_FALSE(panel->gemRow->activeSelf());  // offline gems at level 0
}

TEST_F(OfflineEarningsTest, ThePanelShowsWhatWasPaidAfterTwoMinutesAway) {
    SetOfflineGemsLevel(2);
    ComeBackAfter(kLeft, 2.5 * 3600);
    StartScene();
    WelcomeBackPrefab* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->welcomeBackText->text(), "You were offline 2.5 hours.");
    EXPECT_FALSE(panel->cappedNote->activeSelf());
    EXPECT_TRUE(panel->gemRow->activeSelf());
    EXPECT_EQ(panel->totalGemEarnings->text(), "+ <sprite=1>250");
    EXPECT_EQ(panel->totalMaterialEarnings->text().rfind('+', 0), 0u);
    EXPECT_NE(panel->totalMaterialEarnings->text().find("Graphite"), std::string::npos);
}

TEST_F(OfflineEarningsTest, AClockSetBackPaysNothingAndForwardAgainPaysOnlyTheRealAbsence) {
    ComeBackAfter(kLeft, -86400);
    StartScene();
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 0);
    EXPECT_EQ(SaveGameController::GetElementCollected(ElementType::Graphite), 0);
    EXPECT_FLOAT_EQ(Cooldown(), 5.f);
    EXPECT_EQ(Panel(), nullptr);
    // An autosave while the clock is behind keeps the latest time seen.
    SaveGameController::SaveGame();
    EXPECT_EQ(SaveGameController::GetLastTimePlayed(), kLeft);

    ComeBackAfter(kLeft, 3600);  // the clock put right, an hour after the real departure
    GeneralUpgradeController::AddOfflineEarnings();
    EXPECT_DOUBLE_EQ(SaveGameController::GetElementCollected(ElementType::Graphite),
                     OfflineEarnings::MaterialsFor(3600));
}

TEST_F(OfflineEarningsTest, ADaylightSavingChangeNeitherPaysNorTakesAnHour) {
    // Central Europe springs forward at 02:00: one real hour passes between these two wall times.
    Record().LastTimePlayed = At("2026-03-29T01:30:00+01:00");
    pw::Clock::Freeze(At("2026-03-29T03:30:00+02:00"));
    EXPECT_DOUBLE_EQ(GeneralUpgradeController::GetOfflineTime().count(), 3600.0);
    // And back in autumn: 02:30 summer time to 02:30 winter time is one hour as well.
    Record().LastTimePlayed = At("2026-10-25T02:30:00+02:00");
    pw::Clock::Freeze(At("2026-10-25T02:30:00+01:00"));
    EXPECT_DOUBLE_EQ(GeneralUpgradeController::GetOfflineTime().count(), 3600.0);
}

TEST_F(OfflineEarningsTest, ACrashRightAfterThePaymentDoesNotPayTheSameAbsenceAgain) {
    SaveGameController::SaveGame();  // the save on the way out
    ComeBackAfter(kLeft, 5000);
    GeneralUpgradeController::AddOfflineEarnings();
    const double paid = SaveGameController::GetElementCollected(ElementType::Graphite);
    ASSERT_GT(paid, 0);
    // The process dies before any autosave; the next start reads the file again.
    SaveGameController::LoadLocalGame();
    EXPECT_DOUBLE_EQ(SaveGameController::GetElementCollected(ElementType::Graphite), paid);
    EXPECT_EQ(GeneralUpgradeController::GetOfflineTime().count(), 0.0);
    GeneralUpgradeController::AddOfflineEarnings();
    GeneralUpgradeController::AddOfflineEarnings();  // and a second call in the same run
    EXPECT_DOUBLE_EQ(SaveGameController::GetElementCollected(ElementType::Graphite), paid);
}

double damageFactor = 1.0;
double DamageFactor() {
    return damageFactor;
}

TEST_F(OfflineEarningsTest, GraphiteBlocksFollowTheDamageUpToTwoHundredASecond) {
    // Graphite: Level5Health 0.01, damage at level 0 is 0.02, so 2 blocks a second before any factor.
    ExternalMultipliers::SetAdDamageMultiplierSource(&DamageFactor);
    struct Case {
        double factor;
        double blocksInTenSeconds;
    };
    for (const Case c : {Case{1, 20}, Case{50, 1000}, Case{100, 2000}, Case{1000, 2000}}) {
        SCOPED_TRACE(c.factor);
        damageFactor = c.factor;
        EXPECT_NEAR(OfflineEarnings::MaterialsFor(10), c.blocksInTenSeconds, 1e-4);
    }
}

TEST_F(OfflineEarningsTest, OfflineGemsPerHourAwayAndWhilePlaying) {
    SetOfflineGemsLevel(2);  // 100 an hour
    EXPECT_DOUBLE_EQ(OfflineEarnings::GemsFor(1800), 50.0);
    EXPECT_DOUBLE_EQ(OfflineEarnings::GetFullDayOfflineGemEarnings(), 2400.0);
    for (int i = 0; i < 36 * 8; ++i) OfflineEarnings::Update(1.f / 8.f);  // 36 s of play
    EXPECT_NEAR(SaveGameController::GetCurrentGems(), 1.0, 1e-9);
    EXPECT_NEAR(SaveGameController::GetStatsModel()->TotalGemsEarned, 1.0, 1e-9);

    SetOfflineGemsLevel(0);
    EXPECT_EQ(OfflineEarnings::GemsFor(1800), 0.0);
    const int before = events.gemsChanged;
    OfflineEarnings::Update(1.f);
    EXPECT_EQ(events.gemsChanged, before);
}

}  // namespace
}  // namespace game::testing
