// The game scene as the game builds it, over two runs on one data folder: overdrive ready after
// five seconds with the header's button, a quit, and a start an hour later on the game clock that
// pays the hour with the welcome-back panel, shortens the cooldown and signs in again by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "balance/ElementHelper.h"
#include "interface/ElementDropdown.h"
#include "interface/Header.h"
#include "interface/UnlockNotice.h"
#include "interface/UpgradeGrindersPrefab.h"
#include "interface/UpgradeMaterialsPrefab.h"
#include "persistence/OverDriveModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/services/Clock.h"
#include "platform/services/GameService.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playfield/GameController.h"
#include "progression/AchievementController.h"
#include "progression/FurnanceController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/OverDriveController.h"
#include "progression/ProgressionLayouts.h"
#include "shell/GameScene.h"
#include "support/GameSceneFixture.h"
#include "support/SceneInput.h"
#include "widgets/Nudge.h"

namespace game::testing {
namespace {

class ProgressionSceneTest : public GameSceneTest {
protected:
    ProgressionSceneTest() : GameSceneTest(77) {}
    void SetUp() override {
        GameSceneTest::SetUp();
        pw::Clock::Freeze(start);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) engine.Frame(1.f / 60.f);
    }
    // Loads the game scene of a new game and answers its first questions as a player does: a new
    // game asks about consent, then offers the tour (the welcome-back panel waits for the tour).
    void StartANewGame() {
        engine.scenes().LoadScene(GameController::GameScene);
        Run(1.f);
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "FinishConsentButton"));
        Run(0.5f);
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "TutorialNoButton"));
        Run(0.5f);
    }

    const std::chrono::system_clock::time_point start =
        std::chrono::sys_days{std::chrono::year{2026} / 6 / 1};
};

TEST_F(ProgressionSceneTest, LeavingAndComingBackAnHourLater) {
    StartANewGame();
    if (HasFatalFailure()) return;
    ASSERT_NE(OverDriveController::Instance, nullptr);
    ASSERT_NE(GeneralUpgradeController::Instance, nullptr);
    EXPECT_FALSE(Visible("OverDriveButton"));
    EXPECT_TRUE(Visible("OverDriveCooldownPill"));  // the time left in the button's place
    Run(4.f);
    EXPECT_TRUE(Visible("OverDriveButton"));
    EXPECT_FALSE(Visible("OverDriveCooldownPill"));
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "OverDriveButton"));
    Run(0.5f);
    EXPECT_TRUE(OverDriveController::Instance->IsOverDriveRunning());
    EXPECT_TRUE(Visible("OverDriveBar"));
    EXPECT_FALSE(Visible("OverDriveCooldownPill"));
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "SettingsButton"));
    Run(0.5f);
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "AchievementsButton"));  // signs in
    Run(0.5f);
    EXPECT_TRUE(pw::GameService::IsInitialised());
    SaveGameController::GetSaveFile()->MaterialFurnanceTimesUpgraded[ElementType::Sodium] = 2;
    engine.SendApplicationQuit();
    engine.scenes().UnloadAll();

    // The next run, an hour later.
    pw::GameService::ResetForTests();
    pw::Clock::Freeze(start + std::chrono::hours(1));
    engine.scenes().LoadScene(GameController::GameScene);
    Run(0.5f);
    EXPECT_EQ(Scene().pool().CountTaken(WelcomeBackTemplate()), 1);
    EXPECT_NEAR(SaveGameController::GetOverDriveModel()->OverdriveCooldownTime, 3600.f - 3600.f, 1.f);
    EXPECT_TRUE(pw::GameService::IsInitialised());  // remembered sign-in
    EXPECT_DOUBLE_EQ(MaterialFurnanceController::Effect,
                     2 * MaterialFurnanceController::GetElementValue(ElementType::Sodium));
    EXPECT_EQ(SaveGameController::GetLastTimePlayed(), start + std::chrono::hours(1));
}

// The overdrive's key while the overdrive cannot start starts nothing and is not silent: what shows
// in the button's place (the cooldown, or the running bar) shakes and glows, and so does a tap on
// the cooldown. A ready overdrive starts from the same key.
TEST_F(ProgressionSceneTest, TheOverdriveKeyWhileItCannotStartShowsWhy) {
    StartANewGame();
    if (HasFatalFailure()) return;
    OverDriveController* od = OverDriveController::Instance;
    ASSERT_NE(od, nullptr);
    auto pressO = [this] { EXPECT_TRUE(pwtest::PressCharacter(engine, U'o')); };
    auto nudgeOf = [this](const char* name) { return pwtest::FindComponent<Nudge>(Scene(), name); };
    Nudge* cooldown = nudgeOf("OverDriveCooldownPill");
    ASSERT_NE(cooldown, nullptr);
    auto* pill = cooldown->gameObject().GetComponent<pw::RectTransform>();
    auto* frame = cooldown->frame;
    ASSERT_NE(frame, nullptr);
    const pw::Vec2 rest = pill->anchoredPosition;
    const pw::Color outline = frame->outlineColor;

    pressO();
    EXPECT_FALSE(od->IsOverDriveRunning());
    EXPECT_EQ(cooldown->plays(), 1);
    EXPECT_NE(frame->outlineColor, outline);
    float swing = 0.f;
    for (int i = 0; i < 20; ++i) {
        engine.Frame(1.f / 60.f);
        swing = std::max(swing, std::abs(pill->anchoredPosition.x - rest.x));
    }
    EXPECT_GT(swing, 2.f);
    Run(1.f);
    EXPECT_FALSE(cooldown->IsPlaying());
    EXPECT_EQ(pill->anchoredPosition, rest);
    EXPECT_EQ(frame->outlineColor, outline);
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "OverDriveCooldownPill"));
    EXPECT_EQ(cooldown->plays(), 2);

    Run(5.f);
    ASSERT_TRUE(Visible("OverDriveButton"));
    pressO();
    EXPECT_TRUE(od->IsOverDriveRunning());
    EXPECT_EQ(cooldown->plays(), 2);
    Nudge* bar = nudgeOf("OverDriveBar");
    ASSERT_NE(bar, nullptr);
    pressO();
    EXPECT_TRUE(bar->IsPlaying());
    EXPECT_TRUE(od->IsOverDriveRunning());
}

// The game service kept on this device needs no sign-in: a new game counts as signed in from its
// start, so achievements unlock without a first tap on Achievements, each with its notice.
TEST_F(ProgressionSceneTest, TheLocalGameServiceIsSignedInFromTheStartAndEachUnlockIsAnnounced) {
    StartANewGame();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(pw::GameService::IsInitialised());
    EXPECT_FALSE(Visible("AchievementToast")) << "no sign-in to announce";
    SaveGameController::AddToCash(2e6);     // more than a million earned
    AchievementController::RunAllChecks();  // as the game does every minute
    const std::string_view millionaire = AchievementController::All()[3].name;
    EXPECT_TRUE(pw::GameService::IsUnlocked(millionaire));
    Run(0.2f);
    EXPECT_TRUE(Visible("AchievementToast"));
}

// A bought element is equipped at once; a note says what changed and offers the way back, and
// "Clear the field" while the old material still fills it.
TEST_F(ProgressionSceneTest, ABoughtElementIsExplainedAndOneTapSwitchesBack) {
    StartANewGame();
    if (HasFatalFailure()) return;
    SaveGameController::AddToCash(1e9);
    Run(3.f);  // the field fills with Graphite
    ASSERT_NE(UnlockNotice::Instance, nullptr);
    EXPECT_FALSE(UnlockNotice::Instance->IsShown());

    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "MaterialButton"));
    Run(0.5f);
    auto* materials = Scene().Find("UpgradeMaterialsPrefab")->GetComponent<UpgradeMaterialsPrefab>();
    materials->elementDropdown->dropdown->SetValue(0);  // Sodium, locked: the buy panel
    Run(0.1f);
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "BuyMaterialElementButton"));
    Run(0.2f);
    ASSERT_EQ(SaveGameController::GetSelectedMaterialType(), ElementType::Sodium) << "equipped at once";
    ASSERT_TRUE(UnlockNotice::Instance->IsShown());
    EXPECT_EQ(UnlockNotice::Instance->title->text(), "<b>Sodium</b> is now your material");
    EXPECT_NE(UnlockNotice::Instance->body->text().find("Block health"), std::string::npos);
    EXPECT_TRUE(Visible("ClearFieldButton")) << "Graphite still fills the field";
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "SwitchBackButton"));
    Run(0.2f);
    EXPECT_EQ(SaveGameController::GetSelectedMaterialType(), ElementType::Graphite);
    EXPECT_FALSE(UnlockNotice::Instance->IsShown());
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "CloseMaterialPanelButton"));
    Run(0.5f);

    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "GrinderButton"));
    Run(0.5f);
    auto* grinders = Scene().Find("UpgradeGrindersPrefab")->GetComponent<UpgradeGrindersPrefab>();
    grinders->elementDropdown->dropdown->SetValue(0);
    Run(0.1f);
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "BuyGrinderElementButton"));
    Run(0.2f);
    ASSERT_TRUE(UnlockNotice::Instance->IsShown());
    const ElementType teeth = SaveGameController::GetSelctedTeethType();
    EXPECT_NE(teeth, ElementType::Graphite);
    EXPECT_EQ(UnlockNotice::Instance->title->text(),
              "<b>" + std::string(ElementHelper::String(teeth)) + "</b> teeth fitted");
    EXPECT_FALSE(Visible("ClearFieldButton")) << "teeth leave the field as it is";
    Run(UnlockNotice::kShowSeconds);
    EXPECT_FALSE(UnlockNotice::Instance->IsShown()) << "closes by itself";
}

// A player who declines the tour keeps the game's other hints: the dots on the footer's buttons
// and the row naming the next element once an element's upgrades are all done.
TEST_F(ProgressionSceneTest, ADeclinedTourKeepsTheBadgesAndTheNextUnlockRow) {
    StartANewGame();
    if (HasFatalFailure()) return;
    SaveGameController::AddToCash(1e6);
    Run(0.2f);
    pw::GameObject* materialButton = Scene().Find("MaterialButton");
    ASSERT_NE(materialButton, nullptr);
    pw::GameObject* badge = nullptr;
    for (pw::Transform* c : materialButton->transform().children())
        if (c->gameObject().name().find("Badge") != std::string::npos) badge = &c->gameObject();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->activeSelf()) << "a dot on the Material button";

    SaveGameController::GetMaterialSaveData(ElementType::Graphite)->CashValueLevel = 6.0;
    SaveGameController::GetMaterialSaveData(ElementType::Graphite)->SpawnTimeLevel = 9.f;
    SaveGameController::GetMaterialSaveData(ElementType::Graphite)->GravityLevel = 10.f;
    ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "MaterialButton"));
    Run(0.6f);
    EXPECT_TRUE(Visible("NextMaterialUnlockRow")) << "the next element to unlock";
}

// The first tap on either game-service button signs in and leaves the settings screen open (a
// toast says so); once signed in, the screen it opens takes the settings screen's place instead
// of covering only its upper part, and gives it back when it closes.
TEST_F(ProgressionSceneTest, GameServiceScreensTakeTheSettingsScreensPlace) {
    StartANewGame();
    if (HasFatalFailure()) return;
    struct Case {
        const char* button;
        const char* opensClose;
    };
    for (const Case& c : {Case{"AchievementsButton", "CloseAchievementsButton"},
                          Case{"LeaderboardButton", "CloseLeaderboardButton"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "SettingsButton"));
        Run(0.6f);
        const bool signedIn = pw::GameService::IsInitialised();
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), c.button));
        Run(0.6f);
        if (!signedIn) {
            EXPECT_TRUE(pw::GameService::IsInitialised());
            EXPECT_TRUE(Visible("CloseSettingsButton"));
            EXPECT_FALSE(Visible(c.opensClose));
            ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), c.button));
            Run(0.6f);
        }
        EXPECT_TRUE(Visible(c.opensClose));
        EXPECT_FALSE(Visible("CloseSettingsButton"));
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), c.opensClose));
        Run(0.6f);
        EXPECT_FALSE(Visible(c.opensClose));
        // Closing it gives the place back to the settings screen.
        EXPECT_TRUE(Visible("CloseSettingsButton"));
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), "CloseSettingsButton"));
        Run(0.6f);
    }
}

}  // namespace
}  // namespace game::testing
