#pragma once
// Keyboard shortcuts of the game scene and the table the help overlay lists. Each entry names its
// keys, what it does (the overlay's words), whether its feature is in the game (an entry that is not
// is neither listed nor fired) and the action. Adding a shortcut is one Add line where the scene is
// laid out (see DefaultHotkeys in Hotkeys.cpp).
//
// Keys reach the table after the canvas has had them: a focused text field takes every key, so no
// shortcut fires while the player types, and Escape stays with the canvas (close what is open). While
// the leave prompt is up no shortcut fires. A shortcut pressed while the help overlay is open closes
// it first; a key held down fires once. A screen's key presses the screen's button (so whatever
// watches that button, the guided tour, sees a tap) and does nothing while the button is hidden.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"

namespace pw {
class Transform;
}  // namespace pw

namespace game {

class Footer;
class Header;
class HelpOverlay;
class ShortcutToast;

// The help entry's words; the help key toggles the overlay instead of closing it first.
inline constexpr const char* kHelpAction = "This help";

struct KeyChord {
    char32_t character = 0;  // a printable key, lower case
    int function = 0;        // or F1..F12
    bool ctrl = false;

    static KeyChord Char(char32_t c, bool ctrl = false) { return {c, 0, ctrl}; }
    static KeyChord F(int n) { return {0, n, false}; }
    // Shift is left out: '?' is Shift with '/' and a letter is the same key in either case. Alt
    // belongs to the desktop.
    bool Matches(const pw::KeyEvent& e) const;
    // As a key cap shows it: "1", "M", "Ctrl+S", "F11", "?".
    std::string Name() const;
};

struct Hotkey {
    std::vector<KeyChord> keys;
    std::string action;             // "Material upgrades"
    std::function<bool()> present;  // empty: always
    std::function<void()> run;      // empty: listed only (a key the canvas handles)
    std::string fixedKeys;          // shown instead of the chords (listed-only entries)
    bool IsPresent() const { return !present || present(); }
};

class HotkeyTable {
public:
    void Add(std::vector<KeyChord> keys, std::string action, std::function<void()> run,
             std::function<bool()> present = {});
    // An entry the overlay lists whose key another part handles (Escape, with the canvas).
    void AddListedOnly(Hotkey entry) { entries_.push_back(std::move(entry)); }
    // The present entry with an action that a key press matches, or nullptr.
    const Hotkey* Find(const pw::KeyEvent& e) const;
    // The present entries, in the order added: what the help overlay lists.
    std::vector<const Hotkey*> Listed() const;
    const std::vector<Hotkey>& entries() const { return entries_; }

private:
    std::vector<Hotkey> entries_;
};

class Hotkeys : public pw::Component, public pw::InputHandler {
public:
    // Below the canvas (1000), above the leave binding and the play field.
    static constexpr int kInputPriority = 950;

    HotkeyTable table;
    HelpOverlay* help = nullptr;

    bool HandleKey(const pw::KeyEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
};

// What the keys do in this game: the footer's screens, the header's buttons, saving, sound, the
// window and the help overlay.
// `toast` (optional) answers the shortcuts that have no screen ("Game saved").
void DefaultHotkeys(HotkeyTable& table, Footer& footer, Header& header, HelpOverlay& help,
                    ShortcutToast* toast);

// Shortcut actions that are not a screen of their own.
namespace hotkey_actions {
// Saves the game and the preferences now; false when the save could not be written.
bool SaveNow();
// Silences the mix, or brings back the level it had; true when it is now silent.
bool ToggleMute();
bool IsMuted();
// Asks the window to cover the display, or to be a window again.
void ToggleFullScreen();
}  // namespace hotkey_actions

}  // namespace game
