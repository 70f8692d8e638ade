/*
 * Signs the player in to PlayFab and keeps the identity in one process-wide State. A device login
 * fills it through StoreIdentity; the other backend operations first check the entity id and throw
 * NotConnectedError when it is blank, so a device login has to succeed before them. A refused call
 * goes through Remember and ends as false, with the error kept for GetLastError. Separately,
 * NoteResult raises a flag when a session is lost, and TakeReloginRequest hands it over once.
 */
#include "online/PlayFabLogin.h"

#include <algorithm>
#include <cctype>

#include "online/OnlineErrors.h"
#include "online/PlayFabPlayerData.h"
#include "persistence/SaveGameController.h"
#include "platform/net/PlayFabApi.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Log.h"
#include "platform/storage/Preferences.h"
#include "shell/EventsController.h"

namespace game {
namespace {

using pw::net::PlayFabApi;

struct State {
    std::string entityId;
    std::string entityType;
    std::string playfabId;
    // Overwritten by each refusal and not cleared by a later success, so read it right after a
    // call returned false.
    pw::net::PlayFabError lastError;
    bool reloginRequested = false;
    std::function<std::string()> deviceId;
};

State& S() {
    static State s;
    return s;
}

// Empty text counts as blank, since all_of holds for an empty range. The unsigned char parameter
// matters: isspace is undefined for negative values, which plain char bytes of UTF-8 text can be.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string DeviceId() {
    return S().deviceId ? S().deviceId() : pw::DeviceInfo::UniqueIdentifier();
}

void StoreIdentity(const pw::net::LoginResult& result) {
    S().entityId = result.EntityToken.Entity.Id;
    S().entityType = result.EntityToken.Entity.Type;
    S().playfabId = result.PlayFabId;
}

void Remember(const pw::net::PlayFabError& error, const char* what) {
    S().lastError = error;
    // The error name only: the backend's message may repeat what the player typed.
    pw::Log::Warning(std::string(what) + " refused by the backend: " + error.error + " (" +
                     std::to_string(error.errorCode) + ")");
}

}  // namespace

// Looks only at the stored entity id, so this stays true after a ticket expires or a later login
// is refused.
bool PlayFabLogin::IsConnectedToPlayfab() {
    return !IsBlank(S().entityId);
}

const std::string& PlayFabLogin::GetEntityId() {
    return S().entityId;
}

const std::string& PlayFabLogin::GetEntityType() {
    return S().entityType;
}

const std::string& PlayFabLogin::GetPlayfabId() {
    return S().playfabId;
}

const pw::net::PlayFabError& PlayFabLogin::GetLastError() {
    return S().lastError;
}

pw::Task<bool> PlayFabLogin::Login() {
    return LoginWithAndroidDeviceId();
}

pw::Task<bool> PlayFabLogin::LoginWithAndroidDeviceId() {
    pw::net::LoginWithAndroidDeviceIDRequest request;
    request.TitleId = PlayFabApi::Instance().Client().TitleId();
    request.AndroidDeviceId = DeviceId();
    // A device the backend does not know gets a new account instead of a refusal, so a first start
    // needs no sign-up.
    request.CreateAccount = true;
    auto loginWithAndroidDeviceIDTask = PlayFabApi::Instance().LoginWithAndroidDeviceID(std::move(request));
    const auto result = co_await loginWithAndroidDeviceIDTask;
    if (!result.ok) {
        Remember(result.error, "device login");
        co_return false;
    }
    StoreIdentity(result.value);
    co_return true;
}

pw::Task<bool> PlayFabLogin::LinkToAndroidDeviceID() {
    if (!IsConnectedToPlayfab()) throw NotConnectedError();
    pw::net::LinkAndroidDeviceIDRequest request;
    request.AndroidDeviceId = DeviceId();
    // Moves the link to the current account even if this device is already tied to another one, as
    // it is after a device login created one.
    request.ForceLink = true;
    auto linkAndroidDeviceIDTask = PlayFabApi::Instance().LinkAndroidDeviceID(std::move(request));
    const auto result = co_await linkAndroidDeviceIDTask;
    if (!result.ok) {
        Remember(result.error, "device link");
        co_return false;
    }
    // PlayfabIntegrationController reloads the cloud saves on this event, so it is fired only
    // after a link that succeeded.
    EventsController::FireAccountLinked();
    co_return true;
}

pw::Task<bool> PlayFabLogin::LoginMasterAccount(std::string email, std::string password) {
    if (!IsConnectedToPlayfab()) throw NotConnectedError();
    pw::net::LoginWithEmailAddressRequest request{PlayFabApi::Instance().Client().TitleId(), std::move(email),
                                                  std::move(password)};
    auto loginWithEmailAddressTask = PlayFabApi::Instance().LoginWithEmailAddress(std::move(request));
    const auto result = co_await loginWithEmailAddressTask;
    if (!result.ok) {
        Remember(result.error, "e-mail login");
        co_return false;
    }
    // The running game goes into a free slot of the account just entered, not over one of its
    // saves.
    SaveGameController::ClearCloudSaveName();
    SetAccountCreated(true);
    // Stored before linking, so listeners of the AccountLinked event find the new account's ids.
    // The link's own outcome does not change the result: true means the e-mail login was accepted.
    StoreIdentity(result.value);
    auto linkToAndroidDeviceIDTask = LinkToAndroidDeviceID();
    co_await linkToAndroidDeviceIDTask;
    co_return true;
}

pw::Task<bool> PlayFabLogin::CreateMasterAccount(std::string username, std::string email, std::string password) {
    if (!IsConnectedToPlayfab()) throw NotConnectedError();
    // A name made of spaces only is replaced by the PlayFab id, just like an empty one.
    if (IsBlank(username)) username = S().playfabId;
    pw::net::AddUsernamePasswordRequest request{std::move(username), std::move(email), std::move(password)};
    auto addUsernamePasswordTask = PlayFabApi::Instance().AddUsernamePassword(std::move(request));
    const auto result = co_await addUsernamePasswordTask;
    if (!result.ok) {
        Remember(result.error, "account creation");
        co_return false;
    }
    // The flag is kept twice: in the preferences for IsAccountCreated, and in the player data for
    // IsLoggedIntoPlayfabAccount, which can then find it from another device too.
    SetAccountCreated(true);
    std::map<std::string, std::optional<std::string>> data;
    data[accountCreated] = std::string("true");
    auto setPlayerTitleDataTask = PlayFabPlayerData::SetPlayerTitleData(std::move(data));
    co_await setPlayerTitleDataTask;
    co_return true;
}

pw::Task<bool> PlayFabLogin::SendForgotPasswordEmail(std::string email) {
    if (!IsConnectedToPlayfab()) throw NotConnectedError();
    pw::net::SendAccountRecoveryEmailRequest request{PlayFabApi::Instance().Client().TitleId(), std::move(email)};
    auto sendAccountRecoveryEmailTask = PlayFabApi::Instance().SendAccountRecoveryEmail(std::move(request));
    const auto result = co_await sendAccountRecoveryEmailTask;
    if (!result.ok) {
        Remember(result.error, "recovery e-mail");
        co_return false;
    }
    co_return true;
}

pw::Task<bool> PlayFabLogin::IsLoggedIntoPlayfabAccount() {
    if (!IsConnectedToPlayfab()) throw NotConnectedError();
    std::vector<std::string> keys;
    keys.emplace_back(accountCreated);
    auto getPlayerTitleDataTask = PlayFabPlayerData::GetPlayerTitleData(std::move(keys));
    const auto data = co_await getPlayerTitleDataTask;
    // The key's presence decides, not its value. A failed read gives an empty map and so also ends
    // as false.
    co_return data.contains(accountCreated);
}

void PlayFabLogin::SetAccountCreated(bool state) {
    pw::Preferences::SetInt(accountCreated, state ? 1 : 0);
    pw::Preferences::Save();
}

bool PlayFabLogin::IsAccountCreated() {
    return pw::Preferences::GetInt(accountCreated, 0) == 1;
}

// Raises the flag but does not lower it, so a success after a lost session leaves the request
// pending.
void PlayFabLogin::NoteResult(const pw::net::PlayFabError& error) {
    if (pw::net::errors::IsSessionLost(error)) S().reloginRequested = true;
}

bool PlayFabLogin::TakeReloginRequest() {
    return std::exchange(S().reloginRequested, false);
}

void PlayFabLogin::SetDeviceIdSource(std::function<std::string()> source) {
    S().deviceId = std::move(source);
}

void PlayFabLogin::ResetForTests() {
    // The device source is carried over the reset, so a test keeps playing the device it chose.
    auto deviceId = std::move(S().deviceId);
    S() = State{};
    S().deviceId = std::move(deviceId);
    PlayFabApi::Instance().Client().ClearSession();
}

}  // namespace game
