// Start-up through the loading scene on a headless engine, with a stand-in game scene: without a
// backend it goes straight on; the game scene is held at 0.9 and becomes active on the frame after
// the loader saw it ready; a connection that never answers holds start-up exactly for the connect
// time-out; one that answers (or fails) sooner lets it go on at once; the consent preference
// decides between bringing advertising up and revoking its consents.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../persistence/SaveTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/Advertising.h"
#include "platform/services/Settings.h"
#include "platform/storage/Preferences.h"
#include "playfield/GameController.h"
#include "shell/GameScene.h"
#include "shell/LoadingScreen.h"

namespace game::testing {
namespace {

using State = PlayfabConnectionStateEnum;

class LoadingScreenTest : public SaveFolderTest {
protected:
    // 1/32 s: an exact binary fraction, so the time-out lands on a whole frame.
    static constexpr float kFrame = 1.f / 32.f;

    void SetUp() override {
        SaveFolderTest::SetUp();
        pw::Settings settings = pw::Settings::Current();
        settings.httpConnectTimeoutSeconds = 2;  // the connect time-out of these tests
        settings.httpTimeoutSeconds = 10;        // a whole request's, which start-up does not wait for
        pw::Settings::SetCurrent(settings);
        LoadingScreen::Hooks().initialiseAdvertising = [this] { ++adsInitialised; };
        LoadingScreen::Hooks().revokeAllConsents = [this] { ++consentsRevoked; };
        engine.scenes().RegisterScene(LoadingScreen::LoadingScene, BuildLoadingScene);
        engine.scenes().RegisterScene(GameController::GameScene,
                                      [](pw::Scene& s) { s.CreateGameObject("Game"); });
    }
    void TearDown() override {
        engine.scenes().UnloadAll();
        SaveFolderTest::TearDown();
    }

    std::string Active() { return engine.activeScene() ? engine.activeScene()->name() : ""; }
    LoadingScreen* Loader() {
        pw::Scene* s = engine.activeScene();
        pw::GameObject* go = s ? s->Find("LoadingScreen") : nullptr;
        return go ? go->GetComponent<LoadingScreen>() : nullptr;
    }
    // Frames until the game scene is active (at most `limit`).
    int FramesToGameScene(int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine.Frame(kFrame);
            if (Active() == GameController::GameScene) return i;
        }
        return -1;
    }

    pw::Engine engine;
    int adsInitialised = 0;
    int consentsRevoked = 0;
};

TEST_F(LoadingScreenTest, WithoutABackendTheGameSceneActivatesTheFrameAfterTheLoaderSawItReady) {
    engine.scenes().LoadScene(LoadingScreen::LoadingScene);
    ASSERT_EQ(Active(), LoadingScreen::LoadingScene);
    engine.Frame(kFrame);  // connection failed at once, save loaded, background load asked
    ASSERT_NE(SaveGameController::GetSaveFile(), nullptr);
    LoadingScreen* loader = Loader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->connectionState, State::ConnectionFailed);
    EXPECT_FALSE(loader->connectionTimedOut);
    ASSERT_TRUE(loader->loadingBegun);
    EXPECT_FALSE(loader->loadingIsDone);

    engine.Frame(kFrame);  // the loader sees the held load at 0.9
    ASSERT_EQ(Active(), LoadingScreen::LoadingScene);
    ASSERT_EQ(Loader(), loader);
    EXPECT_TRUE(loader->loadingIsDone);
    EXPECT_EQ(loader->loading->progress(), 0.9f);
    EXPECT_FALSE(loader->loading->allowSceneActivation);

    engine.Frame(kFrame);  // one frame later: activation allowed, the switch at its end
    EXPECT_EQ(Active(), GameController::GameScene);
}

TEST_F(LoadingScreenTest, StartUpWaitsForTheConnectionAtMostTheConnectTimeOut) {
    struct Case {
        const char* name;
        float answerAfter;  // seconds; < 0: never
        bool fails;
        int framesToGame;  // frames until the game scene is active
    };
    // The connection is asked in frame 1; the sequence goes on in the frame that sees the answer
    // (or the time-out), and the switch follows two frames later.
    const Case cases[] = {
        {"never answers", -1.f, false, 64 + 3},
        {"answers after 0.5 s", 0.5f, false, 16 + 3},
        {"fails after 0.5 s", 0.5f, true, 16 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGameController::ResetForTests();
        pw::Time::Reset();
        pw::TaskCompletionSource<State> connection;
        LoadingScreen::Hooks().startAndConnect = [&] { return connection.GetTask(); };
        engine.scenes().LoadScene(LoadingScreen::LoadingScene);
        int frame = 0;
        for (; frame < 200 && Active() != GameController::GameScene; ++frame) {
            if (c.answerAfter >= 0.f && !connection.IsCompleted() &&
                pw::Time::unscaledTime() >= c.answerAfter - 1e-6) {
                if (c.fails)
                    connection.SetException(std::make_exception_ptr(std::runtime_error("refused")));
                else
                    connection.SetResult(State::ConnectedDefaultLoaded);
            }
            // Nothing of the save is read while start-up still waits for the backend.
            if (Active() == LoadingScreen::LoadingScene && Loader() && !Loader()->loadingBegun) {
                EXPECT_EQ(SaveGameController::GetSaveFile(), nullptr) << "frame " << frame;
            }
            engine.Frame(kFrame);
        }
        EXPECT_EQ(frame, c.framesToGame);
        EXPECT_NE(SaveGameController::GetSaveFile(), nullptr);
    }
}

TEST_F(LoadingScreenTest, TheConsentPreferenceDecidesBetweenAdvertisingAndRevokingItsConsents) {
    struct Case {
        int consentSet;  // 0: never set
        int initialised, revoked;
    };
    for (const Case c : {Case{0, 0, 1}, Case{1, 1, 0}}) {
        SCOPED_TRACE(c.consentSet);
        adsInitialised = consentsRevoked = 0;
        if (c.consentSet) pw::Preferences::SetInt("consentSet", c.consentSet);
        engine.scenes().LoadScene(LoadingScreen::LoadingScene);
        EXPECT_EQ(FramesToGameScene(10), 3);
        EXPECT_EQ(adsInitialised, c.initialised);
        EXPECT_EQ(consentsRevoked, c.revoked);
    }
}

// The same through the game's own scene registration, as a real start wires it.
TEST_F(LoadingScreenTest, AStartBeforeTheConsentQuestionRevokesTheAdvertisingConsents) {
    LoadingScreen::Hooks() = {};
    pw::Advertising::ResetForTests();
    RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene(LoadingScreen::LoadingScene);
    ASSERT_GT(FramesToGameScene(30), 0);
    ASSERT_TRUE(pw::Advertising::DataPrivacyConsent().has_value()) << "start-up never revoked the consents";
    EXPECT_FALSE(*pw::Advertising::DataPrivacyConsent());
    engine.scenes().UnloadAll();
    LoadingScreen::Hooks() = {};
    pw::Advertising::ResetForTests();
}

}  // namespace
}  // namespace game::testing
