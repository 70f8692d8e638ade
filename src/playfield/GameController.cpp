#include "playfield/GameController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/storage/Preferences.h"
#include "playfield/Spinning.h"

namespace game {
namespace {
// Motor and cog speed outside overdrive, degrees per second.
constexpr float kNormalFieldSpeed = 50.f;
// Speed during overdrive; the overdrive controller's GrinderSpeed.
constexpr float kOverDriveFieldSpeed = 150.f;

template <class F, class... A>
auto Call(const F& hook, A&&... args) {
    if (hook) return hook(std::forward<A>(args)...);
    using R = decltype(hook(std::forward<A>(args)...));
    if constexpr (!std::is_void_v<R>) return R{};
}
}  // namespace

GameControllerHooks& GameController::Hooks() {
    static GameControllerHooks hooks;
    return hooks;
}

float GameController::LevelToDecibels(float volume) {
    const float db = 20.f * std::log10(volume);
    return std::isinf(db) || std::isnan(db) ? -80.f : db;
}

void GameController::Awake() {
    EventsController::SubscribeOverDriveStarted(this, &GameController::StartOverDrive);
    EventsController::SubscribeOverDriveEnded(this, &GameController::EndOverDrive);
    Instance = this;
    currentSaveCooldown = saveCooldown;
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    SaveGameController::SetLastTimePlayedKeptByFrames(true);
    if (const SaveFileModel* record = SaveGameController::GetSaveFile()) {
        lastMark = record->LastTimePlayed;
        markKnown = true;
    }
    ToggleKeepAwake(SaveGameController::GetKeepScreenAwake());
    pw::Application::setTargetFrameRate(60);
    ToggleBatterySaver(SaveGameController::GetBatterySaver());
}

void GameController::Start() {
    const float played = SaveGameController::GetTotalTimePlayed();
    if (!SaveGameController::GetHasAskedToCreateAccount() && played > 5400.f && createPromptPrefab &&
        safeArea) {
        // The prompt's window switches itself on when it is taken.
        scene().pool().TakeUnder(*createPromptPrefab, safeArea);
    }
    if (!SaveGameController::GetHasLeftReview() &&
        played > SaveGameController::GetTimeTillAskForReviewInSeconds() && askForReviewPrefab && safeArea) {
        scene().pool().TakeUnder(*askForReviewPrefab, safeArea);
        Call(Hooks().setupAskForReview, safeArea);
    }
    ChangeSoundVolume(SaveGameController::GetSoundVolume());
    ChangeMusicVolume(SaveGameController::GetMusicVolume());
    auto& h = Hooks();
    if (SaveGameController::GetHasLoggedIntoGooglePlay() && !Call(h.isGameServiceInitialised))
        Call(h.logOnToGameServices);
    if (Call(h.isLoggedIntoGameServices) && !Call(h.isGameServiceInitialised)) Call(h.logOnToGameServices);
    Call(h.materialFurnanceSetup);
    Call(h.grinderFurnanceSetup);
    Call(h.runAllAchievementChecks);
    averageDamageFromGrinders.SetupEarnings(60);
}

void GameController::Update() {
    const float dt = pw::Time::deltaTime();
    currentSaveCooldown -= dt;
    SaveGameController::AddToTotalTimePlayed(dt > 0.f ? AccountFrameTime(dt) : 0.f);
    if (currentSaveCooldown < 0.f) {
        currentSaveCooldown = saveCooldown;
        Call(Hooks().runAllAchievementChecks);
        SaveGameController::SaveGame();
        pw::Preferences::Save();
        // The game played on after a departure's save (an unfocused window keeps running):
        // the next departure has new progress to save.
        hasSavedForExit = false;
    }
    secondCountdown -= dt;
    if (secondCountdown < 0.f) {
        averageDamageFromGrinders.AddEntry(damageDealtInOneSecond);
        damageDealtInOneSecond = 0.0;
        secondCountdown = 1.f;
    }
}

// LastTimePlayed is the mark up to which the game's time is accounted for: each running frame
// moves it over the frame as played time, and any wall time beyond that is time away, paid once
// by the offline earnings (which move the mark to now). So a second is either played or paid,
// never both and, beyond the frame cap below kAbsenceAfterSeconds, never lost. With the clock
// behind the mark (set back) the mark moves on by the time played, so those seconds are not paid
// again once the clock is right; the mark itself never moves back. Returns the seconds of this
// frame that count as played.
float GameController::AccountFrameTime(float dt) {
    SaveFileModel* record = SaveGameController::GetSaveFile();
    if (record == nullptr) return dt;
    const DateTime now = Now();
    const DateTime mark = record->LastTimePlayed;
    float playedSeconds = dt;
    if (markKnown && mark != lastMark && now >= mark) {
        // Time away was paid up to the mark since the last frame (the scene's start): only the
        // part of this frame after it is played.
        playedSeconds = static_cast<float>(
            std::clamp(std::chrono::duration<double>(now - mark).count(), 0.0, static_cast<double>(dt)));
    }
    const DateTime played =
        mark + std::chrono::duration_cast<DateTime::duration>(std::chrono::duration<double>(playedSeconds));
    if (now < mark) {
        record->LastTimePlayed = played;
        returnPending = false;  // nothing is due while the clock is behind
    } else {
        const double unplayed = std::chrono::duration<double>(now - played).count();
        if (returnPending || unplayed > kAbsenceAfterSeconds) {
            returnPending = false;
            record->LastTimePlayed = std::min(played, now);
            Call(Hooks().showOfflinePrefab);
        }
        // Frames that run faster than the wall clock (a headless run) do not push the mark ahead.
        record->LastTimePlayed = std::max(record->LastTimePlayed, now);
    }
    lastMark = record->LastTimePlayed;
    markKnown = true;
    return playedSeconds;
}

void GameController::OnDestroy() {
    EventsController::UnsubscribeOverDriveStarted(this, &GameController::StartOverDrive);
    EventsController::UnsubscribeOverDriveEnded(this, &GameController::EndOverDrive);
    if (Instance == this) {
        Instance = nullptr;
        SaveGameController::SetLastTimePlayedKeptByFrames(false);
    }
}

double GameController::GetAverageDamage() {
    return averageDamageFromGrinders.GetAverage();
}

void GameController::AddToDamageAverage(double dmg) {
    damageDealtInOneSecond += dmg;
}

void GameController::ToggleKeepAwake(bool state) {
    pw::Application::setSleepTimeout(state ? pw::Application::kNeverSleep : pw::Application::kSystemSetting);
}

void GameController::ToggleBatterySaver(bool /*state*/) {
    // The settings screen stores the new value first; the saved value is what counts.
    pw::Application::setTargetFrameRate(SaveGameController::GetBatterySaver() ? -1 : 60);
}

void GameController::ChangeSoundVolume(float volume) {
    if (soundAudioMixer) soundAudioMixer->SetFloat("SoundVolume", LevelToDecibels(volume));
    SaveGameController::SetSoundVolume(volume);
}

void GameController::ChangeMusicVolume(float volume) {
    if (soundAudioMixer) soundAudioMixer->SetFloat("MusicVolume", LevelToDecibels(volume));
    SaveGameController::SetMusicVolume(volume);
}

void GameController::SetMotorSpeeds(float s) {
    pw::JointMotor2D m1{}, m2{};
    if (motor1) m1 = motor1->motor();
    if (motor2) m2 = motor2->motor();
    m1.motorSpeed = s;
    m2.motorSpeed = -s;
    if (spinLeftCog) spinLeftCog->AdjustSpeedRotation(s);
    if (spinRightCog) spinRightCog->AdjustSpeedRotation(-s);
    if (backgroundCogLeft) backgroundCogLeft->AdjustSpeedRotation(s);
    if (backgroundCogRight) backgroundCogRight->AdjustSpeedRotation(-s);
    // The maximum torque read above goes back unchanged.
    if (motor1) motor1->setMotor(m1);
    if (motor2) motor2->setMotor(m2);
}

void GameController::StartOverDrive() {
    SetMotorSpeeds(kOverDriveFieldSpeed);
}
void GameController::EndOverDrive() {
    SetMotorSpeeds(kNormalFieldSpeed);
}

void GameController::PlayGemExplosion() {
    Call(Hooks().playGemExplosion);
}
void GameController::PlayGemExplosionFromGrinder() {
    Call(Hooks().playGemExplosionFromGrinder);
}
void GameController::SetupNotification() {
    Call(Hooks().setupNotification);
}
void GameController::GameServiceLoginSuccess() {
    Call(Hooks().setGameServiceLoginKey);
}

void GameController::SaveForExit() {
    SaveGameController::SaveGame();
    pw::Preferences::Save();
    SetupNotification();
    hasSavedForExit = true;
}

void GameController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && !hasSavedForExit) {
        SaveForExit();
    } else {
        // Paid by the next running frame: GeneralUpgradeController.ShowOfflinePrefab then.
        returnPending = true;
        hasSavedForExit = false;
    }
}

void GameController::OnApplicationPause(bool paused) {
    if (paused && !hasSavedForExit) {
        pw::Time::setTimeScale(0.f);
        SaveForExit();
    } else {
        pw::Time::setTimeScale(1.f);
        hasSavedForExit = false;
    }
}

void GameController::OnApplicationQuit() {
    // Always: after a focus loss the game runs on, and a quit that trusted the departure's
    // save would drop everything earned since. A failed write is tried once more (a moment
    // later a full disk may have room again); a second failure is logged.
    SaveForExit();
    if (!SaveGameController::GetLastSaveError().empty()) SaveGameController::SaveGame();
}

}  // namespace game
