#pragma once
// The save transfer part of the settings panel: "Copy save" puts the save on the clipboard as one
// line of text; "Paste save" reads such a line from the clipboard, checks it and, when it holds a
// valid save, shows what is in it and asks before it replaces the game. The replaced game is kept
// as a line in the data folder. A line that cannot be used is answered with its reason and
// changes nothing.
#include <memory>
#include <optional>
#include <string>

#include "persistence/SaveFileModel.h"
#include "platform/engine/Component.h"

namespace pw {
class Button;
class Label;
}  // namespace pw

namespace game {

class SaveTransferDialog : public pw::Component {
public:
    // ---- wired where the panel is laid out ----
    pw::GameObject* window = nullptr;  // the dimmed question over the panel; hidden when idle
    pw::Label* title = nullptr;
    pw::Label* body = nullptr;
    pw::Button* confirmButton = nullptr;
    pw::Button* cancelButton = nullptr;
    pw::Label* cancelCaption = nullptr;
    pw::Label* status = nullptr;  // one line under the buttons: what the last copy did

    static constexpr const char* kCopied =
        "Your save is on the clipboard as one line of text ({0} characters).";
    static constexpr const char* kAskTitle = "Replace your save?";
    static constexpr const char* kRefusedTitle = "This save cannot be imported";

    // The live game (with its play time so far) onto the clipboard.
    void CopySave();
    // Reads the clipboard and shows the question, or the reason it cannot be used.
    void PasteSave();
    // Replaces the game by the pasted save; the game scene then loads it.
    void ConfirmImport();
    void CloseWindow();

    bool IsAsking() const { return pending_.has_value(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowWindow(const std::string& heading, const std::string& text, bool ask);
    void ImportText(const std::string& text);
    std::optional<SaveFileModel> pending_;
    // Held while enabled: a clipboard answer arriving later checks it.
    std::shared_ptr<bool> alive_;
};

}  // namespace game
