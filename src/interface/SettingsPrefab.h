#pragma once
// The settings panel: sound and music levels, the screen and battery switches, clearing the field on
// a change of material, scientific notation, one-tap actions (save now, clear the field, replay the
// tutorial), the doors to the consent question, the account, the achievements and leaderboards,
// the community page and a support e-mail, the comfort settings (interface size, reduced motion,
// the tick on payable buy buttons) and moving the save through the clipboard. Every change goes
// into the save record (the comfort settings: the preferences) at once. It all scrolls.
#include <vector>

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class GameObject;
class Transform;
class RectTransform;
class ScrollList;
class Label;
class Slider;
class Toggle;
struct PoolTemplate;
}  // namespace pw

namespace game {

class SaveTransferDialog;

// Screens of other subsystems that the panel opens; wired by their owners. A door whose hook is
// unset is hidden.
struct SettingsHooks {
    const pw::PoolTemplate* accountPanel = nullptr;  // the account screen
    std::function<void()> showAchUI;                 // AchievementController.OpenAchUI
    std::function<void()> openLeaderboardUI;         // LeaderboardsController.OpenLeaderboardUI
    // Whether the game service is signed in, so those two buttons open a screen (rather than
    // signing in first) and the settings screen makes way for it.
    std::function<bool()> gameServiceSignedIn;
    std::function<std::string()> playFabId;  // the signed-in player's id; empty when none
    std::function<void()> showConsent;       // ConsentController.ShowConsent, while one exists
};

// A screen that took the settings screen's place (achievements, leaderboard, statistics): when it
// closes by itself the settings come back, as they do under the account screens.
struct SettingsReturn {
    pw::GameObject* screen = nullptr;  // the screen opened in the settings' place
    pw::Transform* parent = nullptr;   // the panels' parent
    int othersOpen = 0;                // its other active children at that moment
};

class SettingsPrefab : public pw::Component {
public:
    static SettingsHooks& Hooks();
    static SettingsReturn& Return();
    // True once, when the screen that took the settings' place has closed with nothing opened
    // in its stead (the header then opens the settings again).
    static bool TakeReturn();

    static constexpr std::string_view kSupportSubject = "Pebblewick Support Email";
    static constexpr std::string_view kNotLoggedIn = "Not logged in";
    static constexpr float kDoorHeight = 58.f;
    static constexpr float kDoorGap = 8.f;

    // ---- wired where the panel is laid out ----
    pw::Button* closeButton = nullptr;
    pw::Label* appVersion = nullptr;
    pw::Button* accountButton = nullptr;
    pw::Button* forceSaveButton = nullptr;
    pw::Button* clearMaterialsButton = nullptr;
    pw::Button* privacyConsent = nullptr;
    pw::Button* discordButton = nullptr;
    pw::Button* supportButton = nullptr;
    pw::Button* achievementButton = nullptr;
    pw::Button* leaderboardButton = nullptr;
    pw::Button* statisticsButton = nullptr;
    pw::Button* resetTutorial = nullptr;
    pw::Slider* soundSlider = nullptr;
    pw::Slider* musicSlider = nullptr;
    pw::Toggle* keepAwake = nullptr;
    pw::Toggle* batterySaver = nullptr;
    pw::Toggle* clearMaterialsOnChange = nullptr;
    pw::Toggle* scientificNotation = nullptr;
    pw::ScrollList* list = nullptr;
    pw::RectTransform* doorsBox = nullptr;  // holds the doors in two columns
    std::vector<pw::Button*> doors;         // in the order they fill the columns
    pw::Button* interfaceScaleDown = nullptr;
    pw::Button* interfaceScaleUp = nullptr;
    pw::Label* interfaceScaleValue = nullptr;
    pw::Toggle* reducedMotion = nullptr;
    pw::Toggle* affordabilityShapes = nullptr;
    pw::Button* exportSaveButton = nullptr;
    pw::Button* importSaveButton = nullptr;
    SaveTransferDialog* transfer = nullptr;
    // The row of the transfer's status line: shown only while the line has something to say, and
    // then scrolled into view.
    pw::GameObject* transferStatusRow = nullptr;

    void Close();
    void OpenAccountPanel();
    void ForceSave();
    void ClearMaterials();
    void OpenPrivacyConsent();
    void OpenDiscordInvite();
    void SendSupportEmail();
    void ShowAchUI();
    void OpenLeaderboardUI();
    void ResetTutorial();
    void ChangeSoundVolume(float volume);
    void ChangeMusicVolume(float volume);
    void ToggleScreenAwake(bool state);
    void ToggleBatterySaver(bool state);
    void ToggleClearMaterialsOnChange(bool state);
    void ToggleScientificNotation(bool state);
    // One step of the interface scale up (+1) or down (-1), applied at once.
    void ChangeInterfaceScale(int steps);
    void ToggleReducedMotion(bool state);
    void ToggleAffordabilityShapes(bool state);

    // Puts a door of a two-column block into its slot: left or right half, row index / 2.
    static void PlaceDoor(pw::RectTransform& door, int index);
    // Places the visible doors one after the other, so a hidden one leaves no gap.
    void PackDoors();
    void ShowInterfaceScale();

    // Form encoding of the UTF-8 bytes (letters, digits and "-._~" stay, a blank becomes "+", every
    // other byte %XX), then every "+" replaced by "%20". A "+" of the text was already %2B.
    static std::string EscapeUrl(std::string_view text);
    // The support body with its five details filled in.
    static std::string SupportBody(std::string_view version, std::string_view playFabId,
                                   std::string_view localTime, std::string_view device, std::string_view os);
    // "mailto:" + address + "?subject=" + subject + "&body=" + body, each escaped.
    static std::string SupportMailUrl(std::string_view address, std::string_view body);
    // The body of this device now.
    static std::string CurrentSupportBody();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // After a size step, the pressed size button is kept where it was on screen (the list scrolls
    // to it while the new layout settles), so the next click lands on it again.
    pw::Button* scaleAnchor_ = nullptr;
    float scaleAnchorY_ = 0.f;  // canvas pixels
    int scaleAnchorFrames_ = 0;
    void HoldScaleAnchor();
    void ShowTransferStatus();
    bool statusScrollDue_ = false;  // the status line came up: shown whole once the list is laid out
    // Closes the settings and opens another screen in their place.
    void MakeWayFor(const std::function<void()>& open);
};

}  // namespace game
