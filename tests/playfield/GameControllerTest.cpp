// The game controller on a real headless scene: autosave, play time, departures, volumes,
// frame-rate and screen settings, the damage average and the overdrive speeds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "../persistence/SaveTestSupport.h"
#include "interface/AndroidBackButtonExitPrompt.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/Clock.h"
#include "playfield/GameController.h"
#include "playfield/Spinning.h"

namespace game::testing {
namespace {

class GameControllerTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        journal.clear();
        GameController::Hooks().runAllAchievementChecks = [this] { journal.push_back("checks"); };
        GameController::Hooks().setupNotification = [this] { journal.push_back("notify"); };
        GameController::Hooks().showOfflinePrefab = [this] { journal.push_back("offline"); };
        SaveGameController::Hooks().reportMostTimePlayed = [this](float) { journal.push_back("save"); };
    }
    // A scene holding only the controller, as the game builds it: the controller first.
    void StartScene(std::function<void(pw::Scene&, GameController&)> more = {}) {
        engine.scenes().RegisterScene("G", [this, more](pw::Scene& s) {
            controller = s.CreateGameObject("GameController")->AddComponent<GameController>();
            controller->soundAudioMixer = &mixer;
            if (more) more(s, *controller);
        });
        engine.scenes().LoadScene("G");
    }
    void RunSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.f)); ++i) engine.Frame(1.f / 60.f);
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), what));
    }

    pw::Engine engine;
    pw::AudioMixer mixer;
    GameController* controller = nullptr;
    std::vector<std::string> journal;
};

TEST_F(GameControllerTest, SavesOnceAMinuteEachTimeAfterTheAchievementChecks) {
    StartScene();
    journal.clear();  // the scene start ran the checks once
    RunSeconds(185.f);
    EXPECT_EQ(Count("save"), 3);
    for (size_t i = 0; i < journal.size(); ++i)
        if (journal[i] == "save") {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(journal[i - 1], "checks");
        }
    EXPECT_NEAR(SaveGameController::GetTotalTimePlayed(), 185.f, 0.05f);
}

TEST_F(GameControllerTest, NothingAdvancesWhileTimeIsStopped) {
    StartScene();
    pw::Time::setTimeScale(0.f);
    RunSeconds(120.f);
    EXPECT_EQ(Count("save"), 0);
    EXPECT_EQ(SaveGameController::GetTotalTimePlayed(), 0.f);
    EXPECT_FLOAT_EQ(controller->currentSaveCooldown, 60.f);
    EXPECT_FLOAT_EQ(controller->secondCountdown, 1.f);
}

TEST_F(GameControllerTest, OneDepartureSavesOnceThroughFocusLossPauseAndQuit) {
    StartScene();
    engine.Frame(1.f / 60.f);
    journal.clear();
    engine.SendApplicationFocus(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"save", "notify"}));
    EXPECT_TRUE(controller->hasSavedForExit);
    // The pause finds the flag set: no second save, time runs, the flag clears.
    engine.SendApplicationPause(true);
    EXPECT_EQ(Count("save"), 1);
    EXPECT_EQ(pw::Time::timeScale(), 1.f);
    EXPECT_FALSE(controller->hasSavedForExit);

    journal.clear();
    engine.SendApplicationPause(true);  // a fresh departure by pause
    EXPECT_EQ(journal, (std::vector<std::string>{"save", "notify"}));
    EXPECT_EQ(pw::Time::timeScale(), 0.f);
    engine.SendApplicationFocus(true);  // back: the first running frame pays the time away
    engine.SendApplicationPause(false);
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(journal.back(), "offline");
    EXPECT_FALSE(controller->hasSavedForExit);
    engine.SendApplicationQuit();
    EXPECT_EQ(Count("save"), 2);
    // What the quit saved is on disk.
    SaveFileModel onDisk;
    std::string error;
    ASSERT_TRUE(SaveGameController::ReadLocalRecord(&onDisk, &error)) << error;
}

TEST_F(GameControllerTest, ProgressMadeAfterADeparturesSaveIsSavedByTheNextDeparture) {
    // An unfocused window keeps playing. A quit then, or a pause after an autosave, must
    // save what was earned since the focus loss.
    auto playedOnDisk = [] {
        SaveFileModel onDisk;
        std::string error;
        EXPECT_TRUE(SaveGameController::ReadLocalRecord(&onDisk, &error)) << error;
        return onDisk.TotalTimePlayed;
    };
    StartScene();
    RunSeconds(5.f);
    engine.SendApplicationFocus(false);
    EXPECT_NEAR(playedOnDisk(), 5.f, 0.05f);
    RunSeconds(30.f);
    journal.clear();
    engine.SendApplicationQuit();
    EXPECT_EQ(journal, (std::vector<std::string>{"save", "notify"}));
    EXPECT_NEAR(playedOnDisk(), 35.f, 0.05f);

    // A quit while paused saves too (nothing was lost by then, and saving again is harmless).
    engine.SendApplicationPause(true);
    journal.clear();
    engine.SendApplicationQuit();
    EXPECT_EQ(Count("save"), 1);
    engine.SendApplicationPause(false);

    // Focus loss, an autosave a minute later, then the window is minimised: a new departure.
    engine.SendApplicationFocus(true);
    engine.SendApplicationFocus(false);
    RunSeconds(61.f);
    journal.clear();
    engine.SendApplicationPause(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"save", "notify"}));
    EXPECT_EQ(pw::Time::timeScale(), 0.f);
    EXPECT_NEAR(playedOnDisk(), 96.f, 0.05f);
}

// Time on a game clock that the tests move by hand: `real` is the time that passed, the clock
// shows real + offset (a clock set back or forward).
class GameControllerTimeTest : public GameControllerTest {
protected:
    void SetUp() override {
        GameControllerTest::SetUp();
        pw::Clock::Freeze(real);
        // What ShowOfflinePrefab would pay: the time from the mark to now, which it then moves on.
        GameController::Hooks().showOfflinePrefab = [this] {
            const double away =
                std::chrono::duration<double>(pw::Clock::Now() - SaveGameController::GetLastTimePlayed())
                    .count();
            paid.push_back(away > 0 ? away : 0);
            SaveGameController::StampLastTimePlayed();
        };
    }
    void TearDown() override {
        pw::Clock::ResetForTests();
        GameControllerTest::TearDown();
    }
    void Pass(double seconds) {
        real += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds));
        pw::Clock::Freeze(real + std::chrono::duration_cast<std::chrono::system_clock::duration>(offset));
    }
    void SetOffset(double seconds) {
        offset = std::chrono::duration<double>(seconds);
        Pass(0);
    }
    // Frames of 1/60 s, the clock moving with them.
    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0)); ++i) {
            Pass(1.0 / 60.0);
            engine.Frame(1.f / 60.f);
        }
    }
    double PaidTotal() const {
        double sum = 0;
        for (double p : paid) sum += p;
        return sum;
    }

    std::chrono::system_clock::time_point real = std::chrono::sys_days{std::chrono::year{2026} / 6 / 1};
    std::chrono::duration<double> offset{0.0};
    std::vector<double> paid;
};

// A window without the focus keeps playing: coming back pays only the time no frame ran, so the
// minutes played unfocused are not paid a second time as time away.
TEST_F(GameControllerTimeTest, TimePlayedWithoutTheFocusIsNotTimeAway) {
    StartScene();
    Play(1);
    engine.SendApplicationFocus(false);
    Play(600);  // the window played on
    engine.SendApplicationFocus(true);
    Play(0.1);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_NEAR(paid[0], 0.0, 1e-6);

    // A window that stopped playing (no running frames while away) is paid the whole absence,
    // less the first frame back, which is played.
    paid.clear();
    engine.SendApplicationPause(true);
    Pass(3600);
    engine.Frame(1.f / 60.f);  // paused: nothing is due yet
    EXPECT_TRUE(paid.empty());
    engine.SendApplicationPause(false);
    engine.SendApplicationFocus(true);
    Pass(1.0 / 60.0);
    engine.Frame(1.f / 60.f);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_NEAR(paid[0], 3600.0, 1e-3);
}

// The process stopped (SIGSTOP, a laptop asleep) with the window focused: no focus change, only a
// gap between two frames. A gap of more than a few seconds is time away; a shorter stall is not.
TEST_F(GameControllerTimeTest, AGapBetweenFramesIsTimeAwayPaidOnce) {
    StartScene();
    Play(1);
    const float playedBefore = SaveGameController::GetTotalTimePlayed();
    Pass(20);
    engine.Frame(20.f);  // the engine clips the frame to a third of a second
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_NEAR(paid[0], 20.0 - 1.0 / 3.0, 1e-3);
    EXPECT_NEAR(SaveGameController::GetTotalTimePlayed() - playedBefore, 1.f / 3.f, 1e-3);
    Play(2);
    EXPECT_EQ(paid.size(), 1u);  // paid once, not again by the frames after it

    Pass(2);
    engine.Frame(2.f);
    EXPECT_EQ(paid.size(), 1u);
}

// The exit prompt saves and sets the departure flag, so the next focus loss takes the return
// branch. Everything in this test is played: nothing may be paid as time away.
TEST_F(GameControllerTimeTest, TimeWithTheExitPromptOpenIsPlayedNotPaid) {
    AndroidBackButtonExitPrompt* prompt = nullptr;
    StartScene([&](pw::Scene& s, GameController&) {
        prompt = s.CreateGameObject("ExitPrompt")->AddComponent<AndroidBackButtonExitPrompt>();
        prompt->gameObject().SetActive(false);
    });
    Play(1);
    prompt->gameObject().SetActive(true);
    EXPECT_TRUE(controller->hasSavedForExit);
    Play(21);
    engine.SendApplicationFocus(false);
    Play(8);
    engine.SendApplicationFocus(true);
    Play(1);
    EXPECT_NEAR(PaidTotal(), 0.0, 1e-6);
    EXPECT_NEAR(SaveGameController::GetTotalTimePlayed(), 31.f, 0.05f);
}

// Played with the clock an hour behind, then a start with the clock right: only the wall time
// that was not played is time away, and the mark never moved back.
TEST_F(GameControllerTimeTest, TimePlayedWithTheClockBehindIsNotPaidAgain) {
    StartScene();
    Play(1);
    engine.SendApplicationQuit();
    engine.scenes().UnloadAll();
    const DateTime mark = SaveGameController::GetLastTimePlayed();

    SetOffset(-3600);
    StartScene();
    Play(30);
    EXPECT_GE(SaveGameController::GetLastTimePlayed(), mark);
    engine.SendApplicationQuit();
    engine.scenes().UnloadAll();
    EXPECT_TRUE(paid.empty());  // a clock set back pays nothing

    SetOffset(0);
    Pass(10);
    StartScene();
    const double away =
        std::chrono::duration<double>(pw::Clock::Now() - SaveGameController::GetLastTimePlayed()).count();
    EXPECT_NEAR(away, 10.0, 0.05);
}

TEST_F(GameControllerTest, VolumesGoToTheMixerInDecibels) {
    StartScene();
    struct Case {
        float level;
        float db;
    };
    for (Case c : {Case{1.f, 0.f}, Case{0.5f, -6.0206f}, Case{0.1f, -20.f}, Case{0.f, -80.f}}) {
        controller->ChangeSoundVolume(c.level);
        controller->ChangeMusicVolume(c.level);
        float sound = 1, music = 1;
        ASSERT_TRUE(mixer.GetFloat("SoundVolume", sound));
        ASSERT_TRUE(mixer.GetFloat("MusicVolume", music));
        EXPECT_NEAR(sound, c.db, 1e-3) << c.level;
        EXPECT_NEAR(music, c.db, 1e-3) << c.level;
        EXPECT_FLOAT_EQ(SaveGameController::GetSoundVolume(), c.level);
        EXPECT_FLOAT_EQ(SaveGameController::GetMusicVolume(), c.level);
    }
}

TEST_F(GameControllerTest, SavedScreenSettingsApplyWhenTheSceneIsCreated) {
    // Write a save with battery saver and keep-awake on, then build the scene from it.
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    SaveGameController::ToggleBatterySaver(true);
    SaveGameController::ChangeKeepScreenAwake(true);
    ASSERT_TRUE(SaveGameController::SaveGame());
    StartScene();
    EXPECT_EQ(pw::Application::targetFrameRate(), -1);
    EXPECT_EQ(pw::Application::sleepTimeout(), pw::Application::kNeverSleep);
    SaveGameController::ToggleBatterySaver(false);
    controller->ToggleBatterySaver(true);  // the argument is ignored: the saved value counts
    EXPECT_EQ(pw::Application::targetFrameRate(), 60);
}

TEST_F(GameControllerTest, DamageOfEachSecondLandsInTheMinuteAverage) {
    StartScene();
    controller->AddToDamageAverage(4.0);
    controller->AddToDamageAverage(6.0);
    RunSeconds(1.1f);
    EXPECT_DOUBLE_EQ(controller->GetAverageDamage(), 10.0);
    controller->AddToDamageAverage(20.0);
    RunSeconds(1.05f);
    EXPECT_DOUBLE_EQ(controller->GetAverageDamage(), 15.0);
}

TEST_F(GameControllerTest, CreateAccountPromptOnlyAfterNinetyMinutesOfPlay) {
    static const pw::PoolTemplate prompt{"CreatePromptPrefab", nullptr};
    for (float played : {5400.f, 5400.5f}) {
        SaveGameController::ResetForTests();
        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();
        SaveGameController::AddToTotalTimePlayed(played - SaveGameController::GetTotalTimePlayed());
        ASSERT_TRUE(SaveGameController::SaveGame());
        pw::Transform* safeArea = nullptr;
        StartScene([&](pw::Scene& s, GameController& gc) {
            safeArea = &s.CreateGameObject("SafeArea")->transform();
            gc.safeArea = safeArea;
            gc.createPromptPrefab = &prompt;
        });
        engine.Frame(1.f / 60.f);
        EXPECT_EQ(engine.activeScene()->pool().CountTaken(prompt), played > 5400.f ? 1 : 0) << played;
    }
}

TEST_F(GameControllerTest, OverdriveSpeedsMotorsAndCogsAndKeepsTheTorque) {
    pw::HingeJoint2D *left = nullptr, *right = nullptr;
    Spinning* cogs[4] = {};
    StartScene([&](pw::Scene& s, GameController& gc) {
        auto wheel = [&](const char* name) {
            pw::GameObject* go = s.CreateGameObject(name);
            go->AddComponent<pw::Rigidbody2D>();
            auto* hinge = go->AddComponent<pw::HingeJoint2D>();
            hinge->setUseMotor(true);
            hinge->setMotor({50.f, 1234.f});
            return hinge;
        };
        gc.motor1 = left = wheel("Motor1");
        gc.motor2 = right = wheel("Motor2");
        for (auto& c : cogs) c = s.CreateGameObject("Cog")->AddComponent<Spinning>();
        gc.spinLeftCog = cogs[0];
        gc.spinRightCog = cogs[1];
        gc.backgroundCogLeft = cogs[2];
        gc.backgroundCogRight = cogs[3];
    });
    EventsController::FireOverDriveStarted();
    EXPECT_FLOAT_EQ(left->motor().motorSpeed, 150.f);
    EXPECT_FLOAT_EQ(right->motor().motorSpeed, -150.f);
    EXPECT_FLOAT_EQ(left->motor().maxMotorTorque, 1234.f);
    const float expected[4] = {150.f, -150.f, 150.f, -150.f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(cogs[i]->speedRot.z, expected[i]);
    EventsController::FireOverDriveEnded();
    EXPECT_FLOAT_EQ(left->motor().motorSpeed, 50.f);
    EXPECT_FLOAT_EQ(right->motor().motorSpeed, -50.f);
    EXPECT_FLOAT_EQ(cogs[3]->speedRot.z, -50.f);
    // Destroying the scene removes the listeners: a later firing reaches nobody.
    engine.scenes().UnloadAll();
    EXPECT_EQ(EventsController::OverDriveStartedListenerCount(), 0u);
    EXPECT_EQ(GameController::Instance, nullptr);
}

}  // namespace
}  // namespace game::testing
