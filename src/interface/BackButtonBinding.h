#pragma once
// The back-button binding of the game scene. The system back button (Android's) opens the exit prompt,
// or closes it when it is open, whatever else is shown. The desktop's Escape key first closes what is
// open: the canvas, asked before this binding, takes it to close an open dropdown list or to press the
// cancel button of the window on top (a panel's close cross, the prompt's "Keep playing"); an Escape
// that reaches this binding found nothing open and asks to leave. A key that a focused text field takes
// does not reach it either.
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"

namespace pw {
class GameObject;
class Transform;
struct PoolTemplate;
}  // namespace pw

namespace game {

class AndroidBackButtonExitPrompt;

class BackButtonBinding : public pw::Component, public pw::InputHandler {
public:
    // Below the canvas (1000), above the play field.
    static constexpr int kInputPriority = 900;

    const pw::PoolTemplate* exitPromptPrefab = nullptr;
    pw::Transform* panelParent = nullptr;  // used when the game controller has no safe area

    // Opens the prompt, or closes the one that is open.
    void Toggle();
    AndroidBackButtonExitPrompt* OpenPrompt() const;

    bool HandleKey(const pw::KeyEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    pw::GameObject* prompt_ = nullptr;
};

}  // namespace game
