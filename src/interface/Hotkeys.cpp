#include "interface/Hotkeys.h"

#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/Footer.h"
#include "interface/Header.h"
#include "interface/HelpOverlay.h"
#include "interface/StatisticsPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"

namespace game {

bool KeyChord::Matches(const pw::KeyEvent& e) const {
    // Ctrl must agree exactly, so plain S and Ctrl+S stay two different chords whatever their
    // order in the table.
    if (e.key != pw::Key::Other || e.alt || e.ctrl != ctrl) return false;
    if (function != 0) return e.function == function;
    // The zero test keeps an empty chord from matching an event that carries no character.
    return character != 0 && e.character == character;
}

std::string KeyChord::Name() const {
    std::string name = ctrl ? "Ctrl+" : "";
    if (function != 0) return name + "F" + std::to_string(function);
    // Letters are stored in lower case and shown as capitals: 's' is 115, minus 97 plus 65 gives
    // 83, 'S'. A character outside ASCII adds nothing to the name.
    if (character >= U'a' && character <= U'z')
        name += static_cast<char>(character - U'a' + 'A');
    else if (character > 0 && character < 128)
        name += static_cast<char>(character);
    return name;
}

void HotkeyTable::Add(std::vector<KeyChord> keys, std::string action, std::function<void()> run,
                      std::function<bool()> present) {
    // The braces follow the field order of Hotkey, where present comes before run, the reverse of
    // this method's parameters.
    entries_.push_back({std::move(keys), std::move(action), std::move(present), std::move(run), {}});
}

const Hotkey* HotkeyTable::Find(const pw::KeyEvent& e) const {
    for (const Hotkey& h : entries_) {
        if (!h.run) continue;
        // The first entry with a matching chord decides. If its feature is absent the search ends
        // with nullptr, and a later entry with the same chord is not tried.
        for (const KeyChord& k : h.keys)
            if (k.Matches(e)) return h.IsPresent() ? &h : nullptr;
    }
    return nullptr;
}

std::vector<const Hotkey*> HotkeyTable::Listed() const {
    // These pointers lead into entries_, so adding an entry afterwards can leave them dangling;
    // the same holds for the result of Find.
    std::vector<const Hotkey*> out;
    for (const Hotkey& h : entries_)
        if (h.IsPresent()) out.push_back(&h);
    return out;
}

bool Hotkeys::HandleKey(const pw::KeyEvent& e) {
    if (!isActiveAndEnabled() || AndroidBackButtonExitPrompt::IsOpen) return false;
    const Hotkey* hotkey = table.Find(e);
    if (!hotkey) return false;
    if (e.down && !e.repeat) {
        // The help steps aside for the shortcut (its own key closes it through the toggle).
        const bool isHelp = help && hotkey->action == kHelpAction;
        // Closing comes before run, so the action starts with the help out of the way. The help
        // key is exempt because its Toggle would otherwise find the overlay already closed.
        if (help && help->IsOpen() && !isHelp) help->Close();
        hotkey->run();
    }
    return true;  // the release and the repeats of a shortcut are its own too
}

void Hotkeys::OnEnable() {
    if (pw::Engine* engine = pw::Engine::Instance()) engine->AddInputHandler(this, kInputPriority);
}

void Hotkeys::OnDisable() {
    if (pw::Engine* engine = pw::Engine::Instance()) engine->RemoveInputHandler(this);
}

namespace hotkey_actions {
namespace {

float& MutedFromDecibels() {
    // Lives as long as the process and is not saved. Unmuting a mix that was silent before the
    // first toggle therefore sets 0 dB.
    static float level = 0.f;  // the master level before muting
    return level;
}

}  // namespace

bool SaveNow() {
    const bool saved = SaveGameController::SaveGame();
    // Preferences are written even when the game save fails; the result reports the game save
    // alone.
    pw::Preferences::Save();
    return saved;
}

bool IsMuted() {
    float master = 0.f;
    pw::AudioSystem::Mixer().GetFloat("MasterVolume", master);
    // Muting has no flag of its own: the mixer's level is the state, so silence set elsewhere
    // counts too.
    return master <= pw::AudioMixer::kSilentDecibels;
}

bool ToggleMute() {
    pw::AudioMixer& mixer = pw::AudioSystem::Mixer();
    if (IsMuted()) {
        mixer.SetFloat("MasterVolume", MutedFromDecibels());
        return false;
    }
    float master = 0.f;
    mixer.GetFloat("MasterVolume", master);
    // Remember the level before overwriting it. This branch runs only when the mix is audible, so
    // the silent level is never stored as the one to restore.
    MutedFromDecibels() = master;
    mixer.SetFloat("MasterVolume", pw::AudioMixer::kSilentDecibels);
    return true;
}

void ToggleFullScreen() {
    pw::Application::setFullScreen(!pw::Application::fullScreen());
}

}  // namespace hotkey_actions

namespace {
// A screen's key presses its button, and only while the button is on screen: the guided tour
// hides the buttons it has not reached yet (a key must not open those screens early) and watches
// the presses of the ones it asks for. Without a button (a bare layout) the key opens the screen.
template <class F>
void PressIfShown(pw::Button* button, F&& open) {
    if (button == nullptr) {
        open();
    } else if (button->gameObject().activeInHierarchy()) {
        button->Press();
    }
}
}  // namespace

void DefaultHotkeys(HotkeyTable& table, Footer& footer, Header& header, HelpOverlay& help,
                    ShortcutToast* toast) {
    using K = KeyChord;
    auto note = [toast](std::string_view text) {
        if (toast) toast->Show(text);
    };
    table.Add(
        {K::Char('1')}, "Material upgrades",
        [&footer] {
            PressIfShown(footer.upgradeMaterial, [&footer] { footer.OpenUpgradeMaterialsPrefab(); });
        },
        [&footer] { return footer.upgradeMaterialsPrefab != nullptr; });
    table.Add(
        {K::Char('2')}, "Grinder upgrades",
        [&footer] { PressIfShown(footer.upgradeGrinder, [&footer] { footer.OpenUpgradeGrindersPrefab(); }); },
        [&footer] { return footer.upgradeGrindersPrefab != nullptr; });
    table.Add(
        {K::Char('3')}, "General upgrades",
        [&footer] { PressIfShown(footer.generalUpgrades, [&footer] { footer.OpenGeneralUpgrades(); }); },
        [&footer] { return footer.generalUpgradesPrefab != nullptr; });
    table.Add(
        {K::Char('4'), K::Char('f')}, "Furnaces",
        [&footer] { PressIfShown(footer.furnanceUpgrades, [&footer] { footer.OpenFurnancePrefab(); }); },
        [&footer] { return footer.furnancePrefab != nullptr; });
    table.Add(
        {K::Char('o')}, "Overdrive, when ready",
        [&header] {
            // Not ready (cooling down, or already running): what shows in the button's place says why.
            pw::Button* b = header.overDriveReadyButton;
            if (b && b->gameObject().activeInHierarchy())
                b->Press();
            else
                header.NudgeOverDrive();
        },
        [&header] { return header.overDriveReadyButton && Header::Hooks().startOverDrive; });
    table.Add(
        {K::Char('s')}, "Settings",
        [&header] { PressIfShown(header.settingsButton, [&header] { header.OpenSettingsPrefab(); }); },
        [&header] { return header.settingsPrefab != nullptr; });
    // Statistics has no button of its own outside the settings screen, its way in: the key works
    // while that way is open to the player.
    table.Add({K::Char('t')}, "Statistics", [&header] {
        const pw::Button* way = header.settingsButton;
        if (way == nullptr || way->gameObject().activeInHierarchy()) ToggleStatistics();
    });
    table.Add({K::Char('s', true)}, "Save now",
              [note] { note(hotkey_actions::SaveNow() ? "Game saved" : "Could not save"); });
    table.Add({K::Char('m')}, "Sound on or off",
              [note] { note(hotkey_actions::ToggleMute() ? "Sound off" : "Sound on"); });
    table.Add({K::F(11)}, "Full screen or window", [] { hotkey_actions::ToggleFullScreen(); });
    table.Add({K::F(1), K::Char('?')}, kHelpAction, [&help, &table] { help.Toggle(table); });
    Hotkey escape;
    escape.action = "Close what is open, or leave";
    escape.fixedKeys = "Esc";
    table.AddListedOnly(std::move(escape));
}

}  // namespace game
