#pragma once
// The prompt of the system back button (and the Escape key): "leave the game?". Opening it saves the
// game and tells the game controller so, so that the pause and quit that follow an exit do not save
// again; closing it undoes that flag and returns the prompt to the pool once its window has closed.
#include "platform/engine/Component.h"

namespace pw {
class Button;
class WindowToggle;
}  // namespace pw

namespace game {

class AndroidBackButtonExitPrompt : public pw::Component {
public:
    static inline bool IsOpen = false;

    // Seconds between closing and the return to the pool: time for the window's closing transition.
    static constexpr float kReturnDelay = 2.f;

    pw::WindowToggle* window = nullptr;
    pw::Button* confirmExit = nullptr;
    pw::Button* closePanel = nullptr;

    void CloseWindow();
    void ConfirmExit();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
