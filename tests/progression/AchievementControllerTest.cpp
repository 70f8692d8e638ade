// Achievements and the hours-played board on the local game service: each check's strict boundary,
// nothing reported while signed out, the first tap signing in, the toast of a first unlock, and the
// whole hours of play time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "balance/ElementHelper.h"
#include "interface/InterfaceSceneFixture.h"
#include "persistence/StatsModel.h"
#include "platform/services/GameService.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Label.h"
#include "playfield/GameController.h"
#include "progression/AchievementController.h"
#include "progression/FurnanceController.h"
#include "progression/GameServiceScreens.h"
#include "progression/MobileGameServiceIntegration.h"
#include "shell/ProgressionScene.h"

namespace game::testing {
namespace {

class AchievementTest : public NewGameTest {
protected:
    void TearDown() override {
        GrinderFurnanceController::Effect = 0;
        NewGameTest::TearDown();
    }
    static StatsModel& Stats() { return *SaveGameController::GetStatsModel(); }
    static void FreshGameAndService() {
        SaveGameController::LoadLocalGame();  // nothing was written: a new game
        pw::GameService::ResetForTests();
        std::filesystem::remove(pw::GameService::FilePath());
        pw::GameService::Initialise();
        GrinderFurnanceController::Effect = 0;
    }
    static void GrinderFeedings(ElementType e, double n) {
        SaveGameController::GetSaveFile()->GrinderFurnanceTimesUpgraded[e] = n;
    }
    static void MakeAvailable(int count) {
        for (const ElementType e : ElementHelper::GetElementsInOrder())
            if (ToIndex(e) < count) SaveGameController::GetMaterialSaveData(e)->Unlocked = true;
    }
};

TEST_F(AchievementTest, EachAchievementUnlocksJustPastItsBoundaryAndNotAtIt) {
    struct Case {
        const char* name;
        std::function<void()> atBoundary;  // the condition just fails
        std::function<void()> past;        // and just holds
    };
    const std::vector<Case> cases = {
        {"unlockFirstGrinder", [] {}, [] { SaveGameController::SetSelectedTeethType(ElementType::Sodium); }},
        {"unlockFirstMaterial", [] {},
         [] { SaveGameController::SetSelectedMaterialType(ElementType::Sodium); }},
        {"grindOneMilMaterials", [] { Stats().TotalMaterialsCrushed = 1e6; },
         [] { Stats().TotalMaterialsCrushed = 1e6 + 1; }},
        {"EarnOneMilCash", [] { Stats().TotalMoneyMade = 1e6; },
         [] { Stats().TotalMoneyMade = std::nextafter(1e6, 2e6); }},
        // 1 + 1 + (1 + 200 / 100) - 3 = 2 is not above 2.
        // Sodium's feedings add 0.25 % each: 800 of them make 200 % exactly.
        {"grinderMultiplierTwo", [] { GrinderFeedings(ElementType::Sodium, 800); },
         [] { GrinderFeedings(ElementType::Sodium, 800.004); }},
        {"tenHoursPlayTime", [] { SaveGameController::GetSaveFile()->TotalTimePlayed = 36000.f; },
         [] { SaveGameController::GetSaveFile()->TotalTimePlayed = std::nextafter(36000.f, 4e4f); }},
        // Elements 0 to 8 available: the list holds those 9 and the next, 10 entries; 0 to 9: 11.
        {"tenMaterialsUnlocked", [] { MakeAvailable(9); }, [] { MakeAvailable(10); }},
        {"grindUpIron", [] {}, [] { SaveGameController::AdjustElementCollected(ElementType::Iron, 1); }},
        {"SpendHundredKGems",
         [] {
             Stats().TotalGemsSpent = 1e5;
             Stats().TotalGemsEarned = 1e9;
         },
         [] { Stats().TotalGemsSpent = 1e5 + 1; }},
        {"grindUpLead", [] {}, [] { SaveGameController::AdjustElementCollected(ElementType::Lead, 0.5); }},
        {"hundredMilMaterialsInFurnace", [] { Stats().TotalMaterialsFurnaced = 1e8; },
         [] { Stats().TotalMaterialsFurnaced = 1e8 + 1; }},
        {"useHundredBombs", [] { Stats().TotalBombsUsed = 100; }, [] { Stats().TotalBombsUsed = 101; }},
        {"useHundredOverdrives", [] { Stats().TotalOverDriveUsed = 100; },
         [] { Stats().TotalOverDriveUsed = 101; }},
        {"spendFiveTrillionCash", [] { Stats().TotalMoneySpent = 5e12; },
         [] { Stats().TotalMoneySpent = 5e12 + 1; }},
        {"grindUpUranium", [] {},
         [] { SaveGameController::AdjustElementCollected(ElementType::Uranium, 1); }},
    };
    ASSERT_EQ(cases.size(), AchievementController::kCount);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AchievementController::All()[i].name, c.name);  // checks run in the table's order
        FreshGameAndService();
        c.atBoundary();
        AchievementController::RunAllChecks();
        EXPECT_FALSE(pw::GameService::IsUnlocked(c.name));
        c.past();
        AchievementController::RunAllChecks();
        EXPECT_TRUE(pw::GameService::IsUnlocked(c.name));
        // Only this one.
        for (const AchievementInfo& other : AchievementController::All())
            if (other.name != c.name) {
                EXPECT_FALSE(pw::GameService::IsUnlocked(other.name)) << other.name;
            }
    }
}

TEST_F(AchievementTest, NothingIsReportedWhileSignedOutAndTheFirstTapOnlySignsIn) {
    // One achievement is earned and two whole hours are played, so both reports have something to
    // send and only the missing sign-in can hold them back.
    SaveGameController::SetSelectedMaterialType(ElementType::Sodium);
    SaveGameController::GetSaveFile()->TotalTimePlayed = 7200.f;
    int shown = 0;
    pw::GameService::SetAchievementsPresenter([&] { ++shown; });
    AchievementController::RunAllChecks();
    LeaderboardsController::ReportMostTimePlayed();
    EXPECT_FALSE(pw::GameService::IsUnlocked("unlockFirstMaterial"));
    EXPECT_FALSE(pw::GameService::BestScore(LeaderboardsController::MostTimePlayed));

    bool announced = false;
    pw::GameService::AddSignInListener([&] { announced = true; });
    // The first call signs in, tells the listener before it returns, and leaves the presenter
    // alone. The second call finds the service signed in and opens the screen, which takes shown
    // from 0 to 1.
    AchievementController::OpenAchUI();
    EXPECT_TRUE(announced);
    EXPECT_TRUE(MobileGameServiceIntegration::IsLoggedIn());
    EXPECT_EQ(shown, 0);
    AchievementController::OpenAchUI();
    EXPECT_EQ(shown, 1);
}

TEST_F(AchievementTest, TheBoardGetsWholeHoursAndKeepsTheBest) {
    struct Case {
        float seconds;
        std::int64_t hours;
    };
    for (const Case c : {Case{0.f, 0}, Case{3599.f, 0}, Case{7199.f, 1}, Case{7200.f, 2}, Case{-5.f, 0}})
        EXPECT_EQ(LeaderboardsController::WholeHours(c.seconds), c.hours) << c.seconds;
    EXPECT_EQ(LeaderboardsController::WholeHours(std::nanf("")), 0);

    pw::GameService::Initialise();
    // The save controller reports at the start of every save.
    SaveGameController::Hooks().reportMostTimePlayed = [](float t) {
        LeaderboardsController::ReportMostTimePlayed(t);
    };
    SaveGameController::GetSaveFile()->TotalTimePlayed = 7199.f;
    ASSERT_TRUE(SaveGameController::SaveGame());
    EXPECT_EQ(pw::GameService::BestScore(LeaderboardsController::MostTimePlayed), 1);
    SaveGameController::GetSaveFile()->TotalTimePlayed = 36000.f;
    SaveGameController::SaveGame();
    // A cloud load of an older game does not lower the device's best.
    SaveGameController::GetSaveFile()->TotalTimePlayed = 3600.f;
    SaveGameController::SaveGame();
    SaveGameController::Hooks() = {};
    pw::GameService::ResetForTests();  // read back from the file
    EXPECT_EQ(pw::GameService::BestScore(LeaderboardsController::MostTimePlayed), 10);
}

// ---- On the game scene's interface ----

class AchievementScreenTest : public InterfaceSceneTest {
protected:
    void SetUp() override {
        pw::GameService::ResetForTests();
        InterfaceSceneTest::SetUp();
        engine.scenes().RegisterScene("Progression", [this](pw::Scene& s) {
            scene = &s;
            refs = BuildInterface(s);
            BuildProgression(s, refs);
        });
        engine.scenes().LoadScene("Progression");
        Frames(2);
    }
};

TEST_F(AchievementScreenTest, AFirstUnlockShowsItsToastOnceAndTheScreenMarksIt) {
    AchievementController::OpenAchUI();  // the settings screen's button: signs in
    Frames(1);
    EXPECT_EQ(Find("AchievementsPrefab"), nullptr);
    auto* host = AchievementToastHost::Instance;
    ASSERT_NE(host, nullptr);
    Frames(static_cast<int>(AchievementToastHost::kShowSeconds / kFrame) + 2);  // the sign-in note passes
    EXPECT_FALSE(host->toast->activeSelf());

    SaveGameController::AdjustElementCollected(ElementType::Lead, 1);
    AchievementController::RunAllChecks();
    Frames(1);
    ASSERT_TRUE(host->toast->activeSelf());
    EXPECT_EQ(host->title->text(), "Pencils Down");
    Frames(static_cast<int>(AchievementToastHost::kShowSeconds / kFrame) + 2);
    EXPECT_FALSE(host->toast->activeSelf());
    AchievementController::RunAllChecks();  // asked again: no second toast
    Frames(1);
    EXPECT_FALSE(host->toast->activeSelf());

    AchievementController::OpenAchUI();
    Frames(1);
    auto* screen = FindComponent<AchievementsPrefab>("AchievementsPrefab");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->summary->text(), "1 of 15 unlocked");
    EXPECT_EQ(screen->rows[9].status->text(), "Unlocked");
    EXPECT_EQ(screen->rows[0].status->text(), "Locked");
}

}  // namespace
}  // namespace game::testing
