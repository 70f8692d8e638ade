/*
 * Opens and closes a pooled window. Each opening gets a fresh shared token; closing or disabling
 * drops it, so WhenDone callbacks holding a weak reference to it no longer run.
 */
#include "online/OnlineWindow.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/WindowToggle.h"

namespace game {

void OnlineWindow::OnEnable() {
    opening_ = std::make_shared<int>(0);
    shown_ = true;
    if (window) window->Open();
}

void OnlineWindow::CloseWindow() {
    if (!shown_) return;
    shown_ = false;
    opening_.reset();
    if (window) window->Close();
    scene().pool().Return(&gameObject(), kReturnDelay);
}

void OnlineWindow::OnDisable() {
    shown_ = false;
    opening_.reset();
}

}  // namespace game
