#include "progression/OverDriveController.h"

#include <algorithm>

#include "balance/ExternalMultipliers.h"
#include "core/EventsController.h"
#include "interface/Header.h"
#include "persistence/OverDriveModel.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "playfield/SoundController.h"
#include "widgets/TextController.h"

namespace game {
namespace {

double DamageFactor() {
    return OverDriveController::Instance ? OverDriveController::Instance->GetOverDriveDamageMultiplier()
                                         : 1.0;
}

}  // namespace

// Refreshes the cached pointer from the save. The const getters below ask the save directly and do
// not depend on this having run.
OverDriveModel* OverDriveController::Model() {
    overDriveModel = SaveGameController::GetOverDriveModel();
    return overDriveModel;
}

bool OverDriveController::CanStartOverDrive() const {
    return GetRemainingCooldownTime() <= 0.f;
}

// A missing save record reads as no cooldown; StartOverDrive checks for the record itself and then
// does nothing.
float OverDriveController::GetRemainingCooldownTime() const {
    const OverDriveModel* m = SaveGameController::GetOverDriveModel();
    return m ? m->OverdriveCooldownTime : 0.f;
}

float OverDriveController::GetTeethDamageMultiplierLevel() const {
    const OverDriveModel* m = SaveGameController::GetOverDriveModel();
    return m ? m->TeethDamageMultiplierLevel : 0.f;
}

float OverDriveController::GetCooldownSecondReductionLevel() const {
    const OverDriveModel* m = SaveGameController::GetOverDriveModel();
    return m ? m->CooldownSecondReductionLevel : 0.f;
}

void OverDriveController::StartOverDrive() {
    OverDriveModel* m = Model();
    if (m == nullptr || m->OverdriveCooldownTime > 0.f) return;
    overDriveReady = false;
    overDriveRunning = true;
    overDriveRunningTime = RunTime;
    // The full cooldown is set at the start but stands still during the run, so about 30 + 3600 =
    // 3630 s of play pass between two starts.
    m->OverdriveCooldownTime = CurrentCooldownSeconds;
    SaveGameController::GetStatsModel()->TotalOverDriveUsed += 1;
    if (SoundController::Instance) SoundController::Instance->PlayOverDriveRunning();
    EventsController::FireOverDriveStarted();
}

void OverDriveController::EndOverDrive() {
    // Fired before the flag is cleared: at this point IsOverDriveRunning is still true and the
    // damage multiplier still 5.
    EventsController::FireOverDriveEnded();
    if (SoundController::Instance) SoundController::Instance->StopOverDriveRunning();
    overDriveRunning = false;
    overDriveRunningTime = 0.f;
}

void OverDriveController::Awake() {
    Instance = this;
    ExternalMultipliers::SetOverDriveDamageMultiplierSource(&DamageFactor);
    HeaderHooks& header = Header::Hooks();
    // The lambdas capture nothing and look up Instance when called, so they hold no pointer to a
    // particular controller.
    header.startOverDrive = [] {
        if (Instance) Instance->StartOverDrive();
    };
    header.overDriveRunningTime = [] { return Instance ? Instance->GetRemainingActiveTime() : 0.f; };
    header.overDriveRunTime = RunTime;
    TextController::Sources().remainingOverDriveCooldown = [] {
        return Instance ? Instance->GetRemainingCooldownTime() : 0.f;
    };
}

void OverDriveController::OnEnable() {
    Instance = this;
}

void OverDriveController::Start() {
    Model();
}

void OverDriveController::Update() {
    OverDriveModel* m = Model();
    if (m == nullptr) return;
    const float dt = pw::Time::deltaTime();
    if (overDriveRunning) {
        overDriveRunningTime -= dt;
        if (overDriveRunningTime <= 0.f) EndOverDrive();
        // Leaves even on the frame that ends the run, so the cooldown begins to fall one frame
        // later.
        return;
    }
    // Stops at zero: the saved cooldown is a time left, and the loader repairs a negative one.
    m->OverdriveCooldownTime = std::max(m->OverdriveCooldownTime - dt, 0.f);
    // The flag limits the sound and event to once per cooldown. It starts false, so a save loaded
    // with no cooldown left announces readiness on its first update.
    if (m->OverdriveCooldownTime <= 0.f && !overDriveReady) {
        overDriveReady = true;
        if (SoundController::Instance) SoundController::Instance->PlayOverDriveReady();
        EventsController::FireOverDriveReady();
    }
}

void OverDriveController::OnDestroy() {
    if (overDriveRunning && SoundController::Instance) SoundController::Instance->StopOverDriveRunning();
    // If another controller has taken over Instance, the hooks now serve that one and must stay.
    if (Instance != this) return;
    Instance = nullptr;
    overDriveModel = nullptr;
    ExternalMultipliers::SetOverDriveDamageMultiplierSource(nullptr);
    Header::Hooks().startOverDrive = nullptr;
    Header::Hooks().overDriveRunningTime = nullptr;
    TextController::Sources().remainingOverDriveCooldown = nullptr;
}

}  // namespace game
