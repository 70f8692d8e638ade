#include "notices/NoticesScene.h"

#include "interface/AskForReviewPrefab.h"
#include "notices/AdController.h"
#include "notices/ConsentController.h"
#include "notices/NoticeLayouts.h"
#include "notices/OfflineReminder.h"
#include "notices/OfflineReminderHost.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "playfield/GameController.h"

namespace game {

void BuildNotices(pw::Scene& scene, pw::Transform* safeArea) {
    scene.CreateGameObject("AdController")->AddComponent<AdController>();
    auto* consent = scene.CreateGameObject("ConsentController")->AddComponent<ConsentController>();
    consent->consentPanelPrefab = &ConsentTemplate();
    consent->consentCavnas = safeArea;
    scene.CreateGameObject("OfflineReminder")->AddComponent<OfflineReminderHost>();

    GameControllerHooks& hooks = GameController::Hooks();
    hooks.setupNotification = [] { OfflineReminder::SetupNotification(); };
    hooks.setupAskForReview = [](pw::Transform*) {
        if (AskForReviewPrefab::Latest) AskForReviewPrefab::Latest->Setup();
    };
    scene.pool().Prewarm(WatchAdTemplate(), 1);
}

}  // namespace game
