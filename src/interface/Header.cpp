#include "interface/Header.h"

#include <algorithm>
#include <cmath>

#include "balance/ElementHelper.h"
#include "balance/MaterialCalculations.h"
#include "core/EventsController.h"
#include "interface/SettingsPrefab.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "widgets/Nudge.h"
#include "widgets/PanelParent.h"
#include "widgets/TextController.h"

namespace game {
namespace {

// Switches the whole game object, not just the component, and ignores a control that is not wired.
void Show(pw::Component* c, bool visible) {
    if (c) c->gameObject().SetActive(visible);
}

}  // namespace

// One set shared by all headers, created on the first call, so owners can fill it before a header
// exists. It is returned by reference for them to write to.
HeaderHooks& Header::Hooks() {
    static HeaderHooks hooks;
    return hooks;
}

void Header::UpdateCurrentCash() {
    if (currentCash) currentCash->SetText(TextController::GetCurrentCash());
}

void Header::UpdateCurrentGems() {
    if (currentGems) currentGems->SetText(TextController::GetCurrentGem());
}

void Header::UpdateMaterialGrinded() {
    if (!materialGrinded) return;
    const ElementType element = MaterialCalculations::LocalData().ElementType;
    materialGrinded->SetText(ElementHelper::String(element));
    if (materialSwatch) materialSwatch->color = ElementHelper::GetElementColor(element);
}

void Header::ShowOverDriveButton() {
    Show(overDriveReadyButton, true);
}

// Hides only the bar; the ready button stays hidden until the next ready event.
void Header::OverDriveEnded() {
    Show(overDriveActiveTimeRemaining, false);
}

void Header::OpenWatchAdPrefab() {
    SpawnPanel(watchAdPrefab, panelParent);
}

void Header::OpenSettingsPrefab() {
    SpawnPanel(settingsPrefab, panelParent);
}

void Header::StartOverDrive() {
    // The hook runs first, so a run time it changes is already in place when the bar's range is
    // read below.
    if (Hooks().startOverDrive) Hooks().startOverDrive();
    Show(overDriveReadyButton, false);
    if (!overDriveActiveTimeRemaining) return;
    Show(overDriveActiveTimeRemaining, true);
    const float runTime = Hooks().overDriveRunTime;
    overDriveActiveTimeRemaining->SetRange(0.f, runTime);
    // The bar starts full: with the default run time it spans 0 to 30 and stands at 30. Update
    // then replaces the value, or it stays full if no running-time hook is set.
    overDriveActiveTimeRemaining->SetValueWithoutNotify(runTime);
}

bool Header::NudgeOverDrive() {
    for (pw::GameObject* shown :
         {overDriveCooldown,
          overDriveActiveTimeRemaining ? &overDriveActiveTimeRemaining->gameObject() : nullptr}) {
        if (!shown || !shown->activeInHierarchy()) continue;
        if (auto* nudge = shown->GetComponent<Nudge>()) {
            nudge->Play();
            return true;
        }
    }
    return false;
}

void Header::Awake() {
    // Attached once for the header's whole life (it is not removed when the header is disabled).
    if (overDriveReadyButton) overDriveReadyButton->onClick.AddListener([this] { StartOverDrive(); });
}

void Header::OnEnable() {
    // Each subscription here needs its match in OnDisable, with the same object and method.
    EventsController::SubscribeCurrentCashChanged(this, &Header::UpdateCurrentCash);
    EventsController::SubscribeCurrentGemsChanged(this, &Header::UpdateCurrentGems);
    EventsController::SubscribeMaterialElementChanged(this, &Header::UpdateMaterialGrinded);
    EventsController::SubscribeOverDriveReady(this, &Header::ShowOverDriveButton);
    EventsController::SubscribeOverDriveEnded(this, &Header::OverDriveEnded);
    if (watchAdButton) {
        watchAdButton->onClick.AddListener([this] { OpenWatchAdPrefab(); });
        Show(watchAdButton, watchAdPrefab != nullptr);
    }
    if (settingsButton) {
        settingsButton->onClick.AddListener([this] { OpenSettingsPrefab(); });
        Show(settingsButton, settingsPrefab != nullptr);
    }
    // Every enable starts with both overdrive controls hidden; only a ready event or
    // StartOverDrive shows them again.
    Show(overDriveReadyButton, false);
    Show(overDriveActiveTimeRemaining, false);
}

// The handlers run only when something changes, so the labels would stay unfilled until then
// without this first draw.
void Header::Start() {
    UpdateCurrentCash();
    UpdateCurrentGems();
    UpdateMaterialGrinded();
}

void Header::Update() {
    if (SettingsPrefab::TakeReturn()) OpenSettingsPrefab();
    const HeaderHooks& hooks = Hooks();
    if (overDriveActiveTimeRemaining && overDriveActiveTimeRemaining->gameObject().activeSelf() &&
        hooks.overDriveRunningTime) {
        const float left = hooks.overDriveRunningTime();
        overDriveActiveTimeRemaining->SetValueWithoutNotify(left);
        // The seconds left in numbers, rounded up: "0:01" until the bar is empty.
        const long seconds = static_cast<long>(std::ceil(std::max(0.f, left)));
        if (overDriveTimeLeft && seconds != shownSecondsLeft) {
            shownSecondsLeft = seconds;
            timeLeftText_.clear();
            TextController::AppendMinutesSeconds(timeLeftText_, static_cast<double>(seconds));
            overDriveTimeLeft->SetText(timeLeftText_);
        }
    }
    // A fill outside 0..0.5 (the half circle that is the whole gauge) shows as empty.
    float gem = hooks.gemCircleFill ? hooks.gemCircleFill() : 0.f;
    if (gem < 0.f || gem > 0.5f) gem = 0.f;
    gemTimeAlloc = gem;
    if (gemAdTimeRemaining) gemAdTimeRemaining->SetFill(gem);
    if (damageAdTimeRemaining) {
        float damage = hooks.damageCircleFill ? hooks.damageCircleFill() : 0.f;
        // The damage bonus is permanent: with no timed bonus counting down its gauge stays full.
        if (damage <= 0.f && hooks.damageBonusOn && hooks.damageBonusOn()) damage = 0.5f;
        damageAdTimeRemaining->SetFill(damage);
    }
}

void Header::OnDisable() {
    SettingsPrefab::Return() = {};  // the screens go with the scene
    EventsController::UnsubscribeCurrentCashChanged(this, &Header::UpdateCurrentCash);
    EventsController::UnsubscribeCurrentGemsChanged(this, &Header::UpdateCurrentGems);
    EventsController::UnsubscribeMaterialElementChanged(this, &Header::UpdateMaterialGrinded);
    EventsController::UnsubscribeOverDriveReady(this, &Header::ShowOverDriveButton);
    EventsController::UnsubscribeOverDriveEnded(this, &Header::OverDriveEnded);
    if (watchAdButton) watchAdButton->onClick.RemoveAllListeners();
    if (settingsButton) settingsButton->onClick.RemoveAllListeners();
}

}  // namespace game
