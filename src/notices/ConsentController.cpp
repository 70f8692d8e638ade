#include "notices/ConsentController.h"

#include "interface/SettingsPrefab.h"
#include "interface/TutorialController.h"
#include "notices/ConsentPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/services/Advertising.h"
#include "platform/services/Log.h"
#include "platform/storage/Preferences.h"

namespace game {

void ConsentController::ShowConsent() {
    if (!consentPanelPrefab) return;
    pw::GameObject* panel = scene().pool().TakeUnder(*consentPanelPrefab, consentCavnas);
    if (auto* prefab = panel ? panel->GetComponent<ConsentPrefab>() : nullptr) {
        // The latest answer, also when the panel is reopened from the settings.
        if (const ConsentModel* saved = SaveGameController::GetConsentModel()) consentModel = *saved;
        prefab->Setup(consentModel);
    }
}

bool ConsentController::GetConsentSet() {
    // A missing key reads as 0, so this is true only once an answer has been stored, whether yes
    // or no.
    return pw::Preferences::GetInt(kConsentSetKey, 0) > 0;
}

void ConsentController::SavePlayerPrefs(bool adMob) {
    pw::Preferences::SetInt(kAdMobConsentKey, adMob ? 1 : 0);
    // Set to 1 for a refusal too, which tells a refusal from a question never answered.
    pw::Preferences::SetInt(kConsentSetKey, 1);
    pw::Preferences::Save();
}

void ConsentController::ApplyConsent(bool consentAdmob) {
    if (consentAdmob) {
        pw::Advertising::GrantDataPrivacyConsent();
    } else {
        pw::Advertising::RevokeDataPrivacyConsent();
        pw::Log::Info("Revoke Advertising Data Consent");
    }
}

void ConsentController::RevokeAll() {
    pw::Advertising::RevokeDataPrivacyConsent();
}

void ConsentController::DisableEngineAnalytics() {}

void ConsentController::StoreAnswer(const ConsentModel& answered) {
    SaveGameController::SaveConsent(answered);
    SavePlayerPrefs(answered.AdmobConsent);
    ApplyConsent(answered.AdmobConsent);
    // The answer can be stored without a controller; one that exists is kept in step.
    if (Instance) Instance->consentModel = answered;
}

void ConsentController::Awake() {
    Instance = this;
    DisableEngineAnalytics();
    // The settings' privacy button reopens the question; the tour's offer waits for an answer.
    SettingsPrefab::Hooks().showConsent = [] {
        if (Instance) Instance->ShowConsent();
    };
    TutorialController::Hooks().consentPending = [] {
        if (!Instance) return false;
        const ConsentModel* consent = SaveGameController::GetConsentModel();
        return consent == nullptr || !consent->ConsentFinished;
    };
}

void ConsentController::Start() {
    const ConsentModel* saved = SaveGameController::GetConsentModel();
    // With no saved record a default ConsentModel stands in.
    consentModel = saved ? *saved : ConsentModel{};
    if (!consentModel.ConsentFinished) ShowConsent();
}

void ConsentController::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    SettingsPrefab::Hooks().showConsent = nullptr;
    TutorialController::Hooks().consentPending = nullptr;
}

}  // namespace game
