#include "interface/AndroidBackButtonExitPrompt.h"

#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WindowToggle.h"
#include "playfield/GameController.h"

namespace game {

void AndroidBackButtonExitPrompt::OnEnable() {
    IsOpen = true;
    flagOwner_ = this;
    open_ = true;
    if (window) window->Open();
    TrySave();
    if (confirmExit) confirmExit->onClick.AddListener([this] { ConfirmExit(); });
    if (closePanel) closePanel->onClick.AddListener([this] { CloseWindow(); });
    if (retrySave) retrySave->onClick.AddListener([this] { TrySave(); });
}

std::string AndroidBackButtonExitPrompt::NotSavedText(const std::string& reason) {
    return "Your progress could not be saved: " + reason + ".";
}

void AndroidBackButtonExitPrompt::TrySave() {
    const bool saved = SaveGameController::SaveGame();
    // Only a save that worked ends the departure: otherwise the quit that follows tries again.
    if (GameController::Instance) GameController::Instance->SetHasSavedForExit(saved);
    if (body)
        body->SetText(saved ? std::string(kSavedText)
                            : NotSavedText(SaveGameController::GetLastSaveErrorForPlayer()));
    if (retrySave) retrySave->gameObject().SetActive(!saved);
    // The dialog grows by the row of the retry button while it is shown.
    const float extra = saved ? 0.f : 100.f;
    if (dialog) dialog->sizeDelta.y = 300.f + extra;
    if (closeBox) closeBox->anchoredPosition.y = 190.f + extra;
    if (confirmBox) confirmBox->anchoredPosition.y = 190.f + extra;
}

void AndroidBackButtonExitPrompt::ConfirmExit() {
    pw::Application::Quit();
}

void AndroidBackButtonExitPrompt::MarkClosed() {
    open_ = false;
    if (flagOwner_ != this) return;  // a newer prompt holds the flag now
    flagOwner_ = nullptr;
    IsOpen = false;
}

void AndroidBackButtonExitPrompt::CloseWindow() {
    if (!open_) return;
    MarkClosed();
    if (window) window->Close();
    if (confirmExit) confirmExit->onClick.RemoveAllListeners();
    if (closePanel) closePanel->onClick.RemoveAllListeners();
    if (retrySave) retrySave->onClick.RemoveAllListeners();
    if (GameController::Instance) GameController::Instance->SetHasSavedForExit(false);
    scene().pool().Return(&gameObject(), kReturnDelay);
}

void AndroidBackButtonExitPrompt::OnDisable() {
    // Returned or unloaded while open (a scene change): the prompt is gone either way.
    if (confirmExit) confirmExit->onClick.RemoveAllListeners();
    if (closePanel) closePanel->onClick.RemoveAllListeners();
    if (retrySave) retrySave->onClick.RemoveAllListeners();
    if (open_) MarkClosed();
}

}  // namespace game
