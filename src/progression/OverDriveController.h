#pragma once
// Overdrive: a 30-second boost the player starts from the header once the one-hour cooldown has run
// out. While it runs the teeth deal five times their damage; the grinders, the field's motors and
// its cogs speed up through the listeners of OverDriveStarted and OverDriveEnded. The cooldown lives
// in the save (OverDriveModel.OverdriveCooldownTime) and counts down only while no overdrive runs;
// the running state itself is not saved, so leaving during an overdrive loses the rest of it.
#include "platform/engine/Component.h"

namespace game {

struct OverDriveModel;

class OverDriveController : public pw::Component {
public:
    // Set when the controller is enabled, cleared when it is destroyed.
    static inline OverDriveController* Instance = nullptr;

    static constexpr float CurrentCooldownSeconds = 3600.f;  // cooldown set when an overdrive starts
    static constexpr float GrinderSpeed =
        150.f;                              // degrees per second added to the grinders; field motor speed
    static constexpr float RunTime = 30.f;  // seconds an overdrive lasts
    static constexpr float DamageMultiplier = 5.f;

    // The save's overdrive record; taken again every frame, so a record replaced under the running
    // scene is never written through a stale pointer.
    OverDriveModel* overDriveModel = nullptr;
    // OverDriveReady has been fired for the cooldown that has run out; cleared when an overdrive starts.
    bool overDriveReady = false;
    bool overDriveRunning = false;
    float overDriveRunningTime = 0.f;  // seconds left of the running overdrive

    // Does nothing while cooldown is left (which includes a running overdrive).
    void StartOverDrive();
    void EndOverDrive();
    bool CanStartOverDrive() const;
    bool IsOverDriveRunning() const { return overDriveRunning; }
    float GetOverDriveDamageMultiplier() const { return overDriveRunning ? DamageMultiplier : 1.f; }
    float GetRemainingActiveTime() const { return overDriveRunningTime; }
    // Seconds of cooldown left; 0 or less when an overdrive can start.
    float GetRemainingCooldownTime() const;
    float GetTeethDamageMultiplierLevel() const;
    float GetCooldownSecondReductionLevel() const;

    // Installs the damage factor, the header's hooks and the cooldown text source.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    // Removes what Awake installed and ends a running overdrive's sound.
    void OnDestroy() override;

private:
    OverDriveModel* Model();
};

}  // namespace game
