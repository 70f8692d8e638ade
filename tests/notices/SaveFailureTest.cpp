// A save that fails is never silent: a lasting warning with the reason stays over the field until
// a save succeeds, the exit prompt says whether the game was saved and offers to try again, and a
// quit tries a failed save once more. The disk "fills up" through a file-size limit.
#include <gtest/gtest.h>

#include <string>

#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/PanelLayouts.h"
#include "notices/SaveNoticePrefab.h"
#include "persistence/SaveTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/storage/TestTempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playfield/GameController.h"

namespace game::testing {
namespace {

using pw::testing::FileSizeLimit;

class SaveFailureTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        SaveGameController::Hooks().reportMostTimePlayed = [this](float) { ++saves; };
        engine.scenes().RegisterScene("S", [this](pw::Scene& s) {
            controller = s.CreateGameObject("GameController")->AddComponent<GameController>();
            auto* safe = s.CreateGameObject("SafeArea");
            safe->AddComponent<pw::RectTransform>();
            safeArea = &safe->transform();
            banner = BuildSaveWarningBanner(s, safeArea);
        });
        engine.scenes().LoadScene("S");
        engine.Frame(1.f / 60.f);
    }
    void TearDown() override {
        engine.scenes().UnloadAll();
        SaveFolderTest::TearDown();
    }
    bool WarningShown() const { return banner->strip->activeSelf(); }

    pw::Engine engine;
    GameController* controller = nullptr;
    SaveWarningBanner* banner = nullptr;
    pw::Transform* safeArea = nullptr;
    int saves = 0;
};

TEST_F(SaveFailureTest, TheWarningStaysWithTheReasonUntilASaveSucceeds) {
    EXPECT_FALSE(WarningShown());
    {
        FileSizeLimit full(16);
        EXPECT_FALSE(SaveGameController::SaveGame());
    }
    engine.Frame(1.f / 60.f);
    ASSERT_TRUE(WarningShown());
    EXPECT_EQ(banner->text->text(), SaveWarningBanner::TextFor("the file-size limit was reached"));
    // The disk has room again, but nothing has been saved yet: still not saved.
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60.f);
    EXPECT_TRUE(WarningShown());
    banner->retryButton->Press();  // the player taps the warning
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(WarningShown());
    EXPECT_TRUE(SaveGameController::GetLastSaveError().empty());
}

TEST_F(SaveFailureTest, TheExitPromptTellsTheTruthAndOffersToTryAgain) {
    auto* prompt = [&] {
        FileSizeLimit full(16);
        return engine.activeScene()
            ->pool()
            .TakeUnder(ExitPromptTemplate(), safeArea)
            ->GetComponent<AndroidBackButtonExitPrompt>();
    }();
    EXPECT_EQ(prompt->body->text(),
              AndroidBackButtonExitPrompt::NotSavedText("the file-size limit was reached"));
    EXPECT_TRUE(prompt->retrySave->gameObject().activeSelf());
    EXPECT_FALSE(controller->hasSavedForExit) << "leaving must still save";
    prompt->retrySave->Press();
    EXPECT_EQ(prompt->body->text(), AndroidBackButtonExitPrompt::kSavedText);
    EXPECT_FALSE(prompt->retrySave->gameObject().activeSelf());
    EXPECT_TRUE(controller->hasSavedForExit);
}

TEST_F(SaveFailureTest, AQuitTriesAFailedSaveOnceMore) {
    saves = 0;
    engine.SendApplicationQuit();
    EXPECT_EQ(saves, 1);
    saves = 0;
    {
        FileSizeLimit full(16);
        engine.SendApplicationQuit();
    }
    EXPECT_EQ(saves, 2);
}

}  // namespace
}  // namespace game::testing
