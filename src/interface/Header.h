#pragma once
// The bar at the top of the game scene: the wallet (cash and gems), the material being ground, the
// overdrive button and its running bar, and the bonus gauges; its buttons open the bonus and the
// settings panels. Buttons whose panel has no template yet stay hidden.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class CircleGauge;
class GameObject;
class Image;
class Label;
class Slider;
class Transform;
struct PoolTemplate;
}  // namespace pw

namespace game {

// The overdrive and bonus subsystems this bar reads, wired by their owners; an empty hook reads as
// "nothing running".
struct HeaderHooks {
    std::function<void()> startOverDrive;         // OverDriveController.StartOverDrive
    std::function<float()> overDriveRunningTime;  // OverDriveController.Instance.overDriveRunningTime
    float overDriveRunTime = 30.f;                // OverDriveController.RunTime, seconds
    std::function<float()> gemCircleFill;         // AdController.GetGemCircleFill
    std::function<float()> damageCircleFill;      // AdController.GetDamageCircleFill
    std::function<bool()> damageBonusOn;  // AdController: the permanent damage bonus (multiplier above 1)
    std::function<bool()> canWatchGemAd;  // AdController.CanWatchGemAd
};

class Header : public pw::Component {
public:
    static HeaderHooks& Hooks();

    // ---- wired where the scene is laid out ----
    pw::Label* currentCash = nullptr;
    pw::Label* currentGems = nullptr;
    pw::Label* materialGrinded = nullptr;
    pw::Image* materialSwatch = nullptr;  // optional: the selected material's colour
    pw::Button* watchAdButton = nullptr;
    pw::Button* settingsButton = nullptr;
    pw::Button* overDriveReadyButton = nullptr;
    pw::Slider* overDriveActiveTimeRemaining = nullptr;
    pw::Label* overDriveTimeLeft = nullptr;  // optional: the running overdrive's time left, "0:23"
    // Optional: what stands in the overdrive button's place while it cools down.
    pw::GameObject* overDriveCooldown = nullptr;
    pw::CircleGauge* damageAdTimeRemaining = nullptr;
    pw::CircleGauge* gemAdTimeRemaining = nullptr;
    const pw::PoolTemplate* watchAdPrefab = nullptr;
    const pw::PoolTemplate* settingsPrefab = nullptr;
    // Parent of spawned panels when the game controller has no safe area (tests, tools).
    pw::Transform* panelParent = nullptr;

    float gemTimeAlloc = 0.f;    // last gem-gauge fill set
    long shownSecondsLeft = -1;  // whole seconds last written into overDriveTimeLeft

    void UpdateCurrentCash();
    void UpdateCurrentGems();
    void UpdateMaterialGrinded();
    void ShowOverDriveButton();
    void OverDriveEnded();
    void OpenWatchAdPrefab();
    void OpenSettingsPrefab();
    void StartOverDrive();
    // The overdrive was asked for while it cannot start (its key during the cooldown or while it
    // runs): the cooldown or the running bar, whichever shows, answers with its Nudge, so the
    // player sees why nothing happened. False when neither shows.
    bool NudgeOverDrive();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    std::string timeLeftText_;
};

}  // namespace game
