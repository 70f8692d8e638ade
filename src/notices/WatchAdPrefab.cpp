/*
 * Shows the state of the two bonuses and passes a gem claim on to AdController. OnEnable writes
 * the explanations and connects the buttons, Update reads readiness and time left anew each frame,
 * and OnDisable undoes both for the pooled panel. The panel stores nothing about the bonuses
 * itself. While there is no AdController, the gem button shows as not ready.
 */
#include "notices/WatchAdPrefab.h"

#include "interface/TextController.h"
#include "notices/AdController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {
namespace {

void Set(pw::Label* label, std::string_view text) {
    if (label) label->SetText(text);
}

// Sets tap state and colour from the same flag, so a button can't look ready and refuse taps, or
// the reverse.
void Look(pw::Button* button, pw::Image* image, bool ready, pw::Color readyColor, pw::Color notReadyColor) {
    if (button) button->setInteractable(ready);
    if (image) image->color = ready ? readyColor : notReadyColor;
}

}  // namespace

void WatchAdPrefab::CloseWindow() {
    scene().pool().Return(&gameObject());
}

void WatchAdPrefab::WatchGemBonusAd() {
    AdController* ads = AdController::Instance;
    // Asked again at the tap, since the state may have changed after the last Update.
    if (ads && ads->CanWatchGemAd()) ads->WatchBonusGemsAd();
}

void WatchAdPrefab::WatchDamageBonusAd() {
    // The damage bonus is permanent and has nothing to claim: CanWatchBonusDamageAd never holds, and
    // the button is never interactable.
}

void WatchAdPrefab::OnEnable() {
    Set(damageexplanationText, TextController::GetAdDescription());
    Set(gemexplanationText, TextController::GetGemAdDescription());
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
    if (watchAdDamgeButton) watchAdDamgeButton->onClick.AddListener([this] { WatchDamageBonusAd(); });
    if (watchAdGemButton) watchAdGemButton->onClick.AddListener([this] { WatchGemBonusAd(); });
    Update();  // the first frame already shows the right state
}

void WatchAdPrefab::Update() {
    const AdController* ads = AdController::Instance;
    const bool gemReady = ads && ads->CanWatchGemAd();
    Look(watchAdGemButton, gemButtonImage, gemReady, readyButtonColor, notReadyButtonColor);
    Set(gemwatchAdButtonText, gemReady ? TextController::getGemsText : TextController::notReadyText);
    // With no time left the label is emptied, so the last countdown value doesn't linger.
    if (ads && ads->GetReaminingBonusGemSecondsRemaining() > 0.f)
        Set(gemtimeRemaining, TextController::GetRemainingGemBonusAdTime());
    else
        Set(gemtimeRemaining, "");
    // Fixed to not ready, in line with WatchDamageBonusAd, which has nothing to do.
    Look(watchAdDamgeButton, damageButtonImage, false, readyButtonColor, notReadyButtonColor);
    Set(damagewatchAdButtonText, TextController::permanentText);
    Set(damagetimeRemaining, TextController::GetRemainingDamagebonusAdTime());
}

// Without the removal, each reopening would add another set of listeners and one tap would run its
// handler several times. The explanations may stay, because OnEnable writes them again.
void WatchAdPrefab::OnDisable() {
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    if (watchAdDamgeButton) watchAdDamgeButton->onClick.RemoveAllListeners();
    if (watchAdGemButton) watchAdGemButton->onClick.RemoveAllListeners();
    Set(damagewatchAdButtonText, "");
    Set(damagetimeRemaining, "");
    Set(gemtimeRemaining, "");
    Set(gemwatchAdButtonText, "");
}

}  // namespace game
