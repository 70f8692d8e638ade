/*
 * Enabling the object opens the prompt, saves the game and hooks up both buttons; closing reverses
 * this and hands the object back to the pool after a delay. The per-object flag open_ and the
 * shared IsOpen are cleared together at the start of closing, not at its end.
 */
#include "interface/AndroidBackButtonExitPrompt.h"

#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowToggle.h"
#include "shell/GameController.h"

namespace game {

void AndroidBackButtonExitPrompt::OnEnable() {
    IsOpen = true;
    flagOwner_ = this;
    open_ = true;
    if (window) window->Open();
    SaveGameController::SaveGame();
    if (GameController::Instance) GameController::Instance->SetHasSavedForExit(true);
    if (confirmExit) confirmExit->onClick.AddListener([this] { ConfirmExit(); });
    if (closePanel) closePanel->onClick.AddListener([this] { CloseWindow(); });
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
    // Ignores a repeated close, which would otherwise queue a second return of the same object to
    // the pool.
    if (!open_) return;
    MarkClosed();
    if (window) window->Close();
    // Detaching now makes clicks during the closing transition do nothing.
    if (confirmExit) confirmExit->onClick.RemoveAllListeners();
    if (closePanel) closePanel->onClick.RemoveAllListeners();
    if (GameController::Instance) GameController::Instance->SetHasSavedForExit(false);
    scene().pool().Return(&gameObject(), kReturnDelay);
}

void AndroidBackButtonExitPrompt::OnDisable() {
    // Returned or unloaded while open (a scene change): the prompt is gone either way.
    if (confirmExit) confirmExit->onClick.RemoveAllListeners();
    if (closePanel) closePanel->onClick.RemoveAllListeners();
    // After a normal close open_ is already false, so this acts only when the object is disabled
    // while still showing.
    if (open_) MarkClosed();
}

}  // namespace game
