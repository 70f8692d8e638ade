#pragma once
// The back-button binding of the game scene: the Escape key and the Android back key open the exit
// prompt, or close it when it is open. Asked after the interface canvas, so a key that an open
// dropdown list or a focused text field takes does not reach it.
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
