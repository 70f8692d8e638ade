// The guided tour on the game scene as the game builds it, driven by taps on widget names: the
// whole chain of slides with the overdrive, the main buttons coming back one at a time, the 500
// gems paid once (a replayed tour skips the closing slide and pays nothing), declining and
// stopping, and a tour left half-way offered again at the next start. After the tour no slide is
// left attached to a button of the game.
#include <gtest/gtest.h>

#include "interface/StatisticsPrefab.h"

#include <string>
#include <vector>

#include "interface/TutorialController.h"
#include "persistence/TutorialModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindWidget.h"
#include "playfield/GameController.h"
#include "progression/OverDriveController.h"
#include "shell/GameScene.h"
#include "support/GameSceneFixture.h"
#include "support/SceneInput.h"

namespace game::testing {
namespace {

const std::vector<std::string> kMainButtons = {"MaterialButton", "GrinderButton", "GeneralUpgradesButton",
                                               "FurnanceButton"};

class TutorialTest : public GameSceneTest {
protected:
    // 1/32 s: an exact binary fraction, so timed behaviour lands on whole frames.
    static constexpr float kFrame = 1.f / 32.f;

    TutorialTest() : GameSceneTest(31) {}

    void StartGameScene() {
        engine.scenes().LoadScene(GameController::GameScene);
        Run(0.5f);
        // A new game asks about consent first; the tour's offer waits for the answer.
        if (Visible("FinishConsentButton")) {
            EXPECT_FALSE(Visible("TutorialYesButton"));
            Tap("FinishConsentButton");
        }
    }
    // The next start of the game scene, from the save on disk (as a reset from settings does).
    void Restart() {
        SaveGameController::SaveGame();
        engine.scenes().UnloadAll();
        SaveGameController::ResetForTests();
        StartGameScene();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Frame(kFrame);
    }
    void Tap(const std::string& name) {
        ASSERT_TRUE(pw::ui::TapWidget(engine, Scene(), name)) << name;
        Run(0.5f);  // past the panels' transitions
    }
    void Escape() {
        pwtest::KeyDown(engine, pw::Key::Escape);
        Run(0.5f);
    }
    // The one slide on screen, or "" when none is.
    std::string SlideShown() {
        std::string shown;
        for (const char* slide : {"ClickOnOverDriveSlide", "WaitForOverdriveSlide", "ClickOnMaterialsSlide",
                                  "ExploreMaterialsSlide", "CloseMaterialsSlide", "ClickOnGrindersSlide",
                                  "ExploreGrindersSlide", "CloseGrindersSlide", "ExploreGeneralUpgradesSlide",
                                  "ExploreFurnacesSlide", "TutorialFinishedSlide"})
            if (Visible(slide)) shown += shown.empty() ? slide : std::string("+") + slide;
        return shown;
    }
    std::vector<std::string> MainButtonsShown() {
        std::vector<std::string> shown;
        for (const std::string& b : kMainButtons)
            if (Visible(b)) shown.push_back(b);
        return shown;
    }
    pw::Button* ButtonOf(const std::string& name) { return pwtest::FindComponent<pw::Button>(Scene(), name); }
    const TutorialModel& Model() { return *SaveGameController::GetTutorialModel(); }
    double Gems() { return SaveGameController::GetCurrentGems(); }
};

// One step of the tour: the tap, then the slide on screen and the main buttons shown.
struct Step {
    const char* tap;
    const char* slide;
    std::vector<std::string> buttons;
};

// From the materials slide on, the same for a first and a replayed tour.
const std::vector<Step> kFromMaterials = {
    {"MaterialButton", "ExploreMaterialsSlide", {}},
    {"TutorialNextButton", "CloseMaterialsSlide", {}},
    {"CloseMaterialPanelButton", "ClickOnGrindersSlide", {"GrinderButton"}},
    {"GrinderButton", "ExploreGrindersSlide", {}},
    {"TutorialNextButton", "CloseGrindersSlide", {}},
    {"CloseGrinderPanelButton", "ExploreGeneralUpgradesSlide", {"GeneralUpgradesButton"}},
    {"TutorialNextButton", "ExploreFurnacesSlide", {"FurnanceButton"}},
};

TEST_F(TutorialTest, TheFirstTourWalksEverySlideAndPaysItsGemsOnceAReplayPaysNothing) {
    StartGameScene();
    EXPECT_TRUE(Visible("TutorialPrompt"));
    EXPECT_EQ(MainButtonsShown(), kMainButtons);  // hidden only once the tour begins
    pw::Button* material = ButtonOf("MaterialButton");
    ASSERT_NE(material, nullptr);
    const size_t materialListeners = material->onClick.listenerCount();
    Run(5.f);  // a new game's overdrive is ready after five seconds

    Tap("TutorialYesButton");
    EXPECT_FALSE(Visible("TutorialPrompt"));
    EXPECT_EQ(SlideShown(), "ClickOnOverDriveSlide");
    EXPECT_TRUE(MainButtonsShown().empty());
    // The screens' keys wait for their buttons too: the tour has not reached them yet.
    for (char32_t key : {U'1', U'3', U'4', U's'}) {
        pwtest::PressCharacter(engine, key);
        Run(0.5f);
    }
    for (const char* screen :
         {"UpgradeMaterialsPrefab", "GeneralUpgradesPrefab", "Furnance", "SettingsPrefab"})
        EXPECT_FALSE(Visible(screen)) << screen;
    EXPECT_EQ(SlideShown(), "ClickOnOverDriveSlide");
    Tap("OverDriveButton");
    ASSERT_TRUE(OverDriveController::Instance->IsOverDriveRunning());
    EXPECT_EQ(SlideShown(), "WaitForOverdriveSlide");
    Run(OverDriveController::RunTime - 1.f);
    EXPECT_EQ(SlideShown(), "WaitForOverdriveSlide");
    Run(1.f);
    EXPECT_EQ(SlideShown(), "ClickOnMaterialsSlide");
    EXPECT_EQ(MainButtonsShown(), std::vector<std::string>{"MaterialButton"});

    for (const Step& s : kFromMaterials) {
        SCOPED_TRACE(s.tap);
        Tap(s.tap);
        EXPECT_EQ(SlideShown(), s.slide);
        EXPECT_EQ(MainButtonsShown(), s.buttons);
    }
    EXPECT_EQ(Gems(), 0.0);
    Tap("TutorialNextButton");
    EXPECT_EQ(SlideShown(), "TutorialFinishedSlide");
    EXPECT_EQ(Gems(), TutorialController::kFirstTourGems);
    EXPECT_FALSE(Model().FirstTimeRun);
    EXPECT_FALSE(Model().MainTutorialDone);
    Tap("TutorialNextButton");
    EXPECT_EQ(SlideShown(), "");
    EXPECT_TRUE(Model().MainTutorialDone);
    EXPECT_EQ(MainButtonsShown(), kMainButtons);
    EXPECT_EQ(material->onClick.listenerCount(), materialListeners);  // the slide let go of it
    EXPECT_FLOAT_EQ(material->transform().localScale().x, 1.f);       // and its pulse ended

    // A done tour offers nothing at the next start.
    Restart();
    EXPECT_FALSE(Visible("TutorialPrompt"));

    // Replayed (the settings' reset): the overdrive is cooling down, so both of its slides pass at
    // once, and the furnace slide ends the tour without the closing slide or a second reward.
    TutorialController::Instance->RestartTutorial();
    Restart();
    ASSERT_TRUE(Visible("TutorialPrompt"));
    Tap("TutorialYesButton");
    EXPECT_EQ(SlideShown(), "ClickOnMaterialsSlide");
    for (const Step& s : kFromMaterials) {
        SCOPED_TRACE(std::string("again: ") + s.tap);
        Tap(s.tap);
        EXPECT_EQ(SlideShown(), s.slide);
    }
    Tap("TutorialNextButton");
    EXPECT_EQ(SlideShown(), "");
    EXPECT_TRUE(Model().MainTutorialDone);
    EXPECT_EQ(MainButtonsShown(), kMainButtons);
    EXPECT_EQ(Gems(), TutorialController::kFirstTourGems);
}

// A shortcut key presses the button it stands for, so the tour sees it as a tap, and does
// nothing while that button (or, for the statistics, the settings button, their way in) is hidden.
TEST_F(TutorialTest, ShortcutKeysPressTheButtonsTheTourWaitsForAndOnlyWhenShown) {
    auto key = [this](char32_t c) {
        pwtest::PressCharacter(engine, c);
        Run(0.5f);
    };
    StartGameScene();
    Run(5.f);
    Tap("TutorialYesButton");
    ASSERT_FALSE(Visible("SettingsButton"));
    key(U't');
    EXPECT_EQ(StatisticsPrefab::Instance, nullptr) << "statistics opened while settings is hidden";
    Tap("OverDriveButton");
    Run(OverDriveController::RunTime);
    ASSERT_EQ(SlideShown(), "ClickOnMaterialsSlide");
    key(U'1');
    EXPECT_TRUE(Visible("UpgradeMaterialsPrefab"));
    EXPECT_EQ(SlideShown(), "ExploreMaterialsSlide") << "the tour did not see the key as a tap";
}

TEST_F(TutorialTest, DecliningOrStoppingEndsTheTourWithEveryButtonBackAndNoGems) {
    // Escape on the prompt declines, as its "No thanks" does.
    StartGameScene();
    Escape();
    EXPECT_FALSE(Visible("TutorialPrompt"));
    EXPECT_TRUE(Model().MainTutorialDone);
    EXPECT_EQ(MainButtonsShown(), kMainButtons);

    // Stopped on a slide that waits for a tap on a main button, then on one of a panel's close.
    for (const char* stopOn : {"ClickOnMaterialsSlide", "CloseMaterialsSlide"}) {
        SCOPED_TRACE(stopOn);
        TutorialController::Instance->RestartTutorial();
        Restart();
        pw::Button* material = ButtonOf("MaterialButton");
        const size_t listeners = material->onClick.listenerCount();
        Tap("TutorialYesButton");
        if (std::string(stopOn) == "CloseMaterialsSlide") {
            Tap("MaterialButton");
            Tap("TutorialNextButton");
        }
        ASSERT_EQ(SlideShown(), stopOn);
        Tap("StopTutorialButton");
        EXPECT_EQ(SlideShown(), "");
        EXPECT_TRUE(Model().MainTutorialDone);
        EXPECT_FALSE(TutorialController::Instance->isTutorialActive);
        EXPECT_EQ(MainButtonsShown(), kMainButtons);
        EXPECT_EQ(material->onClick.listenerCount(), listeners);
        EXPECT_FLOAT_EQ(material->transform().localScale().x, 1.f);
        if (pw::Button* close = ButtonOf("CloseMaterialPanelButton")) {
            EXPECT_FLOAT_EQ(close->transform().localScale().x, 1.f);
        }
        EXPECT_EQ(Gems(), 0.0);
    }
}

TEST_F(TutorialTest, ATourLeftHalfWayIsOfferedAgainAtTheNextStart) {
    StartGameScene();
    Tap("TutorialYesButton");
    Tap("MaterialButton");
    ASSERT_EQ(SlideShown(), "ExploreMaterialsSlide");
    engine.SendApplicationQuit();  // saves, as a player leaving does
    Restart();
    EXPECT_TRUE(Visible("TutorialPrompt"));
    EXPECT_EQ(SlideShown(), "");
    EXPECT_EQ(MainButtonsShown(), kMainButtons);
    EXPECT_FALSE(Model().MainTutorialDone);
}

}  // namespace
}  // namespace game::testing
