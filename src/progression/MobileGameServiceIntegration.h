#pragma once
// The game's side of the platform game service: sign-in, remembering in the preferences store that a
// sign-in once succeeded (so later starts sign in by themselves), and unlocking achievements by name.
#include <string>
#include <string_view>

namespace game {

class MobileGameServiceIntegration {
public:
    MobileGameServiceIntegration() = delete;

    static constexpr const char* GooglePlayGamesLoginKey = "GooglePlayGamesLogin";
    static constexpr const char* IosGameCenterLoginKey = "IosGameCenterLoginKey";

    // Asks the service to sign the player in; success arrives through its sign-in notification.
    static void LogOnToGameServices();
    // The service reports itself signed in.
    static bool IsLoggedIn();
    // The game service of this build is the one kept on this device (the desktop's and the
    // browser's): it has no account to sign in to, so the game counts as signed in from its start,
    // and achievements unlock from the first minute rather than after a tap on Achievements.
    static constexpr bool kServiceIsLocal = true;
    // A sign-in succeeded on this device before (either platform's key holds 1).
    static bool IsLoggedIntoGameServices();
    static bool IsLoggedInViaGPG();
    static bool IsLoggedInViaIOSGameCenter();
    static void SetGooglePlayGamesLoginKey(bool state);
    static void SetIosGameCenterLoginKey(bool state);
    static void SetLoginKey(const std::string& key, bool state);
    // Forwards to the service; no completion is reported back.
    static void UnlockAchievement(std::string_view id);
};

}  // namespace game
