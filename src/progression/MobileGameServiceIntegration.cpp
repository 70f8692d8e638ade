/*
 * Forwards sign-in and achievements to the platform service and keeps a remembered sign-in flag
 * per platform in the preferences, so the live state and the remembered one can differ.
 */
#include "progression/MobileGameServiceIntegration.h"

#include "platform/services/GameService.h"
#include "platform/storage/Preferences.h"

namespace game {

// Writes no login key; remembering a success takes a separate call to one of the setters below.
void MobileGameServiceIntegration::LogOnToGameServices() {
    pw::GameService::Initialise();
}

bool MobileGameServiceIntegration::IsLoggedIn() {
    return pw::GameService::IsInitialised();
}

bool MobileGameServiceIntegration::IsLoggedIntoGameServices() {
    return IsLoggedInViaGPG() || IsLoggedInViaIOSGameCenter();
}

bool MobileGameServiceIntegration::IsLoggedInViaGPG() {
    // A key that was never written reads as 0, and a stored value other than 1 also counts as not
    // signed in.
    return pw::Preferences::GetInt(GooglePlayGamesLoginKey, 0) == 1;
}

bool MobileGameServiceIntegration::IsLoggedInViaIOSGameCenter() {
    return pw::Preferences::GetInt(IosGameCenterLoginKey, 0) == 1;
}

void MobileGameServiceIntegration::SetGooglePlayGamesLoginKey(bool state) {
    SetLoginKey(GooglePlayGamesLoginKey, state);
}

void MobileGameServiceIntegration::SetIosGameCenterLoginKey(bool state) {
    SetLoginKey(IosGameCenterLoginKey, state);
}

void MobileGameServiceIntegration::SetLoginKey(const std::string& key, bool state) {
    pw::Preferences::SetInt(key, state ? 1 : 0);
}

void MobileGameServiceIntegration::UnlockAchievement(std::string_view id) {
    pw::GameService::UnlockAchievement(id);
}

}  // namespace game
