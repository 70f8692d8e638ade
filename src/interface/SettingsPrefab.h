#pragma once
// The settings panel: sound and music levels, the screen and battery switches, clearing the field on
// a change of material, scientific notation, one-tap actions (save now, clear the field, replay the
// tutorial) and the doors to the consent question, the account, the achievements and leaderboards,
// the community page and a support e-mail. Every change goes into the save record at once.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class Label;
class Slider;
class Toggle;
struct PoolTemplate;
}  // namespace pw

namespace game {

// Screens of other subsystems that the panel opens; wired by their owners. A door whose hook is
// unset is hidden.
struct SettingsHooks {
    const pw::PoolTemplate* accountPanel = nullptr;  // the account screen
    std::function<void()> showAchUI;                 // AchievementController.OpenAchUI
    std::function<void()> openLeaderboardUI;         // LeaderboardsController.OpenLeaderboardUI
    std::function<std::string()> playFabId;          // the signed-in player's id; empty when none
};

class SettingsPrefab : public pw::Component {
public:
    static SettingsHooks& Hooks();

    static constexpr std::string_view kSupportSubject = "Pebblewick Support Email";
    static constexpr std::string_view kNotLoggedIn = "Not logged in";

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
    pw::Button* resetTutorial = nullptr;
    pw::Slider* soundSlider = nullptr;
    pw::Slider* musicSlider = nullptr;
    pw::Toggle* keepAwake = nullptr;
    pw::Toggle* batterySaver = nullptr;
    pw::Toggle* clearMaterialsOnChange = nullptr;
    pw::Toggle* scientificNotation = nullptr;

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
};

}  // namespace game
