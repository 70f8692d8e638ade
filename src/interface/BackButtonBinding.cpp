#include "interface/BackButtonBinding.h"

#include "interface/AndroidBackButtonExitPrompt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "widgets/PanelParent.h"

namespace game {

AndroidBackButtonExitPrompt* BackButtonBinding::OpenPrompt() const {
    if (!prompt_ || pw::ObjectPool::Current().IsInPool(prompt_)) return nullptr;
    auto* prompt = prompt_->GetComponent<AndroidBackButtonExitPrompt>();
    return prompt && prompt->isOpen() ? prompt : nullptr;
}

void BackButtonBinding::Toggle() {
    if (AndroidBackButtonExitPrompt* open = OpenPrompt()) {
        open->CloseWindow();
        return;
    }
    if (AndroidBackButtonExitPrompt::IsOpen) return;  // one opened elsewhere
    prompt_ = SpawnPanel(exitPromptPrefab, panelParent);
}

bool BackButtonBinding::HandleKey(const pw::KeyEvent& e) {
    switch (e.key) {
        case pw::Key::Back:  // NOLINT(bugprone-branch-clone): kept apart, Escape's case says why it toggles
            if (e.down) Toggle();
            return true;
        case pw::Key::Escape:
            // Nothing open took it. Should the prompt be up without a cancel button the canvas could
            // press (its window not laid out yet), Escape still closes it.
            if (e.down) Toggle();
            return true;
        default:
            return false;
    }
}

void BackButtonBinding::OnEnable() {
    if (pw::Engine* engine = pw::Engine::Instance()) engine->AddInputHandler(this, kInputPriority);
}

void BackButtonBinding::OnDisable() {
    if (pw::Engine* engine = pw::Engine::Instance()) engine->RemoveInputHandler(this);
}

}  // namespace game
