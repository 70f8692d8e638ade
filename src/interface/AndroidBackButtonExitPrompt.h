#pragma once
// The prompt of the system back button (and the Escape key): "leave the game?". Opening it saves the
// game and tells the game controller so, so that the pause and quit that follow an exit do not save
// again; closing it undoes that flag and returns the prompt to the pool once its window has closed.
// It says whether the save worked: when it did not, it gives the reason and offers to try again
// (and the departure flag stays clear, so leaving saves once more).
//
// `IsOpen` says that some prompt is open. Its window closing takes a while, so a new prompt may open
// before the old one is back in the pool: only the prompt that set the flag clears it, and each prompt
// knows whether it is itself open.
#include <string>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class Label;
class RectTransform;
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
    pw::Button* retrySave = nullptr;  // shown only while the save has failed
    pw::Label* body = nullptr;
    pw::RectTransform* dialog = nullptr;
    pw::RectTransform* closeBox = nullptr;
    pw::RectTransform* confirmBox = nullptr;

    static constexpr const char* kSavedText = "Your progress has been saved.";
    static std::string NotSavedText(const std::string& reason);

    // Saves and shows the outcome.
    void TrySave();

    void CloseWindow();
    void ConfirmExit();
    // This prompt is shown and not closing.
    bool isOpen() const { return open_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // Ends this prompt's open state; the shared flag only if this prompt set it.
    void MarkClosed();

    static inline const AndroidBackButtonExitPrompt* flagOwner_ = nullptr;
    bool open_ = false;
};

}  // namespace game
