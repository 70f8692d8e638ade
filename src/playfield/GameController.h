#pragma once
// The one controller of the game scene: loads the save when the scene is created, autosaves
// every `saveCooldown` seconds, counts play time, saves once per departure (focus loss and
// pause; a quit always saves, and an autosave ends the departure), applies the saved audio,
// screen and frame-rate settings, keeps the running average of grinder damage per second and
// speeds the field's motors and cogs up during overdrive.
#include <chrono>
#include <functional>
#include <string>

#include "core/AverageEarnings.h"
#include "platform/engine/Component.h"

namespace pw {
class Transform;
class HingeJoint2D;
class AudioMixer;
struct PoolTemplate;
}  // namespace pw

namespace game {

class Spinning;

// Calls into subsystems that are wired by their owners; an empty hook is skipped. Each is
// named after the operation it stands for.
struct GameControllerHooks {
    std::function<void()> runAllAchievementChecks;   // AchievementController.RunAllChecks
    std::function<void()> showOfflinePrefab;         // GeneralUpgradeController.ShowOfflinePrefab
    std::function<void()> setupNotification;         // the offline reminder notification
    std::function<void()> materialFurnanceSetup;     // MaterialFurnanceController.Setup
    std::function<void()> grinderFurnanceSetup;      // GrinderFurnanceController.Setup
    std::function<bool()> isGameServiceInitialised;  // the platform game service
    std::function<void()> logOnToGameServices;       // MobileGameServiceIntegration.LogOnToGameServices
    std::function<bool()> isLoggedIntoGameServices;  // the preference of an earlier sign-in
    std::function<void()> setGameServiceLoginKey;    // stores that sign-in succeeded
    std::function<void(pw::Transform* safeArea)> setupAskForReview;  // AskForReviewPrefab.Setup
    std::function<void()> playGemExplosion;                          // effect + sound at gemExplosionArea
    std::function<void()> playGemExplosionFromGrinder;               // effect only
};

class GameController : public pw::Component {
public:
    static inline GameController* Instance = nullptr;
    static constexpr const char* GameScene = "GameScene";
    static constexpr const char* TransitionScene = "TransitionScene";

    static GameControllerHooks& Hooks();

    // ---- wired in the scene ----
    pw::Transform* safeArea = nullptr;
    float saveCooldown = 60.f;  // seconds between autosaves
    pw::HingeJoint2D* motor1 = nullptr;
    pw::HingeJoint2D* motor2 = nullptr;
    Spinning* spinLeftCog = nullptr;
    Spinning* spinRightCog = nullptr;
    Spinning* backgroundCogLeft = nullptr;
    Spinning* backgroundCogRight = nullptr;
    pw::Transform* gemExplosionArea = nullptr;
    const pw::PoolTemplate* createPromptPrefab = nullptr;
    const pw::PoolTemplate* askForReviewPrefab = nullptr;
    pw::AudioMixer* soundAudioMixer = nullptr;

    // ---- state ----
    float currentSaveCooldown = 0.f;
    bool hasSavedForExit = false;
    // The focus came back: the next running frame pays the time away (after counting itself as
    // played, so no second of the return is both played and paid).
    bool returnPending = false;
    AverageEarnings averageDamageFromGrinders;
    double damageDealtInOneSecond = 0.0;
    float secondCountdown = 1.f;

    double GetAverageDamage();
    void AddToDamageAverage(double dmg);
    void ToggleKeepAwake(bool state);
    void ToggleBatterySaver(bool state);
    void ChangeSoundVolume(float volume);
    void ChangeMusicVolume(float volume);
    void StartOverDrive();
    void EndOverDrive();
    pw::Transform* GetSafeArea() const { return safeArea; }
    void PlayGemExplosion();
    void PlayGemExplosionFromGrinder();
    void SetHasSavedForExit(bool state) { hasSavedForExit = state; }
    void SetupNotification();
    void GameServiceLoginSuccess();

    // Linear level 0..1 -> decibels for the mixer; exactly 0 gives -80 dB, not -infinity.
    static float LevelToDecibels(float volume);

    // Wall-clock seconds between two running frames beyond which the gap is time away (a suspended
    // process, a laptop asleep, a stalled frame loop), paid as offline earnings, rather than lost to
    // the engine's cap on the frame time.
    static constexpr double kAbsenceAfterSeconds = 3.0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SetMotorSpeeds(float speed);
    void SaveForExit();
    float AccountFrameTime(float dt);
    // LastTimePlayed as the last frame left it; a change in between is a payment of time away.
    std::chrono::system_clock::time_point lastMark{};
    bool markKnown = false;
};

}  // namespace game
