#pragma once
// Asks once, on the first start of the game scene, whether the advertising partner may personalise
// adverts, and records the answer with the texts the player saw. The settings panel reopens the
// question at any time. The answer is also kept in the preferences store ("consentSet",
// "adMobConsent") for the next start-up and passed to the advertising layer.
#include "persistence/ConsentModel.h"
#include "platform/engine/Component.h"

namespace pw {
class Transform;
struct PoolTemplate;
}  // namespace pw

namespace game {

class ConsentController : public pw::Component {
public:
    static inline ConsentController* Instance = nullptr;

    static constexpr const char* kConsentSetKey = "consentSet";
    static constexpr const char* kAdMobConsentKey = "adMobConsent";

    // ---- wired in the scene ----
    const pw::PoolTemplate* consentPanelPrefab = nullptr;
    pw::Transform* consentCavnas = nullptr;

    // The record in use: the save's, or a new unanswered one that is stored only when finished.
    ConsentModel consentModel;

    void ShowConsent();
    static bool GetConsentSet();
    static void SavePlayerPrefs(bool adMob);
    static void ApplyConsent(bool consentAdmob);
    static void RevokeAll();
    // The engine of this game collects no analytics of its own, so there is nothing to switch off;
    // kept so that start-up can state the intent in one place.
    static void DisableEngineAnalytics();
    // The end of a consent panel: the answer goes to the save, the preferences and the advertising
    // layer.
    static void StoreAnswer(const ConsentModel& answered);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
