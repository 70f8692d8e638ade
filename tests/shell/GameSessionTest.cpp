// The order of a run shared by every front end: the start scene is checked before the online
// side starts; leaving saves the game while the online side can still take its upload, then
// stops the online side, then saves the preferences.
#include <gtest/gtest.h>

#include <string>

#include "balance/ExternalMultipliers.h"
#include "online/OnlineServices.h"
#include "persistence/SaveGameController.h"
#include "persistence/SaveTestSupport.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/Clock.h"
#include "platform/services/GameService.h"
#include "platform/storage/Preferences.h"
#include "playfield/GameController.h"
#include "shell/GameSession.h"

namespace game {
namespace {

class GameSessionTest : public testing::SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        ExternalMultipliers::ResetAll();
        pw::GameService::ResetForTests();
        pw::Preferences::ResetForTests();
        pw::Time::Reset();
    }
    void TearDown() override {
        ExternalMultipliers::ResetAll();
        pw::GameService::ResetForTests();
        pw::Preferences::ResetForTests();
        pw::Clock::ResetForTests();
        GameController::Hooks() = {};
        SaveGameController::Hooks() = {};
        SaveFolderTest::TearDown();
    }
};

TEST_F(GameSessionTest, AnUnknownStartSceneFailsBeforeAnythingOnlineStarts) {
    GameSession session;
    std::string error;
    EXPECT_FALSE(session.Start({"NoSuchScene", true}, &error));
    EXPECT_EQ(error, "no scene named \"NoSuchScene\"");
    EXPECT_FALSE(OnlineServices::IsStarted());
    EXPECT_EQ(session.engine().activeScene(), nullptr);
}

TEST_F(GameSessionTest, LeavingSavesWhileTheOnlineSideTakesTheUploadThenStopsItThenSavesThePreferences) {
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.Start({GameController::GameScene, true}, &error)) << error;
    ASSERT_TRUE(OnlineServices::IsStarted());
    ASSERT_TRUE(SaveGameController::Hooks().saveCloudSave);  // the online side takes every save
    int uploads = 0;
    SaveGameController::Hooks().saveCloudSave = [&uploads] { ++uploads; };
    for (int i = 0; i < 30; ++i) session.Frame(1.f / 30.f);
    pw::Preferences::SetInt("gameSessionTest", 7);
    uploads = 0;

    session.Stop();
    EXPECT_GE(uploads, 1) << "the quit save came after the online side had stopped";
    EXPECT_FALSE(OnlineServices::IsStarted());
    EXPECT_FALSE(SaveGameController::Hooks().saveCloudSave);
    SaveFileModel saved;
    ASSERT_TRUE(SaveGameController::ReadLocalRecord(&saved, &error)) << error;
    EXPECT_GT(saved.TotalTimePlayed, 0.5f);
    pw::Preferences::ResetForTests();  // read back from the file
    EXPECT_EQ(pw::Preferences::GetInt("gameSessionTest"), 7);

    session.Stop();  // once only
    EXPECT_FALSE(OnlineServices::IsStarted());
}

// The simulator's session: nothing online, and still the game's quit save.
TEST_F(GameSessionTest, AnOfflineSessionStartsNoOnlineSide) {
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.Start({GameController::GameScene, false}, &error)) << error;
    EXPECT_FALSE(OnlineServices::IsStarted());
    EXPECT_FALSE(SaveGameController::Hooks().saveCloudSave);
    for (int i = 0; i < 30; ++i) session.Frame(1.f / 30.f);
    session.Stop();
    EXPECT_FALSE(OnlineServices::IsStarted());
    SaveFileModel saved;
    ASSERT_TRUE(SaveGameController::ReadLocalRecord(&saved, &error)) << error;
    EXPECT_GT(saved.TotalTimePlayed, 0.5f);
}

}  // namespace
}  // namespace game
