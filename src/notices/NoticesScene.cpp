#include "notices/NoticesScene.h"

#include "interface/AskForReviewPrefab.h"
#include "interface/Header.h"
#include "interface/InterfaceLayout.h"
#include "notices/AdController.h"
#include "notices/ConsentController.h"
#include "notices/NoticeLayouts.h"
#include "notices/OfflineReminder.h"
#include "notices/OfflineReminderHost.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "playfield/GameController.h"

namespace game {

void BuildNotices(pw::Scene& scene, const InterfaceRefs& ui) {
    scene.CreateGameObject("AdController")->AddComponent<AdController>();
    if (Header* header = ui.header) {
        // The header shows its bonus button only with a panel to open.
        header->watchAdPrefab = &WatchAdTemplate();
        if (header->watchAdButton) header->watchAdButton->gameObject().SetActive(true);
    }
    auto* consent = scene.CreateGameObject("ConsentController")->AddComponent<ConsentController>();
    consent->consentPanelPrefab = &ConsentTemplate();
    consent->consentCavnas = ui.safeArea;
    scene.CreateGameObject("OfflineReminder")->AddComponent<OfflineReminderHost>();

    GameControllerHooks& hooks = GameController::Hooks();
    hooks.setupNotification = [] { OfflineReminder::SetupNotification(); };
    hooks.setupAskForReview = [](pw::Transform*) {
        if (AskForReviewPrefab::Latest) AskForReviewPrefab::Latest->Setup();
    };
    scene.pool().Prewarm(WatchAdTemplate(), 1);
}

}  // namespace game
