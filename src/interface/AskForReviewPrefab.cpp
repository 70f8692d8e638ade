/*
 * Enabling the prompt publishes it through Latest and hooks up its buttons, but the window opens
 * only once Setup is called. Each answer records its outcome through the save controller, then
 * closes the window and returns the object to the pool.
 */
#include "interface/AskForReviewPrefab.h"

#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/services/InAppReview.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowToggle.h"

namespace game {

void AskForReviewPrefab::Setup() {
    ShowReview();
}

void AskForReviewPrefab::ShowReview() {
    if (window) window->Open();
}

void AskForReviewPrefab::LeaveReview() {
    pw::InAppReview::RequestReview();
    // Asking for the review counts as done whatever comes of it, as no result is read here.
    SetNoReview();
}

void AskForReviewPrefab::SetNoReview() {
    SaveGameController::HasLeftReview(true);
    CloseAndReturn();
}

void AskForReviewPrefab::RemindLater() {
    SaveGameController::SetTimeTillAskForReviewInSeconds(kRemindLaterPlayTime);
    CloseAndReturn();
}

void AskForReviewPrefab::CloseAndReturn() {
    if (window) window->Close();
    scene().pool().Return(&gameObject(), kReturnDelay);
}

void AskForReviewPrefab::OnEnable() {
    Latest = this;
    if (yesReview) yesReview->onClick.AddListener([this] { LeaveReview(); });
    if (noReview) noReview->onClick.AddListener([this] { SetNoReview(); });
    if (laterReview) laterReview->onClick.AddListener([this] { RemindLater(); });
}

void AskForReviewPrefab::OnDisable() {
    // A pooled object is enabled again later, and listeners left on would then run twice per
    // click.
    for (pw::Button* b : {yesReview, noReview, laterReview})
        if (b) b->onClick.RemoveAllListeners();
    // Another prompt may have been enabled since; its entry in Latest must survive this one going
    // away.
    if (Latest == this) Latest = nullptr;
}

void AskForReviewPrefab::OnDestroy() {
    if (Latest == this) Latest = nullptr;
}

}  // namespace game
