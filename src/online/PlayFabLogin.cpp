#include "online/PlayFabLogin.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "core/EventsController.h"
#include "online/OnlineErrors.h"
#include "online/PlayFabPlayerData.h"
#include "persistence/DateTime.h"
#include "persistence/SaveGameController.h"
#include "platform/net/PlayFabApi.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Log.h"
#include "platform/storage/Preferences.h"

namespace game {
namespace {

using pw::net::PlayFabApi;

struct State {
    std::string entityId;
    std::string entityType;
    std::string playfabId;
    pw::net::PlayFabError lastError;
    PlayFabLogin::Failure lastFailure = PlayFabLogin::Failure::None;
    bool reloginRequested = false;
    double reloginAt = 0;  // client clock seconds of the next re-login before expiry; 0: none
    bool accountSwitched = false;
    std::function<std::string()> deviceId;
};

// Preference set while the backend's "accountCreated" key is still to be written: account
// creation succeeded but the write of the key did not.
constexpr const char* kAccountCreatedPending = "accountCreatedPending";
// Link attempts of one e-mail login before the player is told.
constexpr int kLinkAttempts = 2;

State& S() {
    static State s;
    return s;
}

// The re-login runs this share of the sign-in's life before its end, at most kMaxLeadSeconds
// before; never sooner than kMinReloginSeconds after a login (a device clock far ahead would
// otherwise make every sign-in look expired at once), which is also the pause before another
// attempt after a failed re-login.
constexpr double kLeadShare = 0.1;
constexpr double kMaxLeadSeconds = 300;
constexpr double kMinReloginSeconds = 60;

double ClientNow() {
    return PlayFabApi::Instance().Client().Now();
}

// Plans the re-login by the backend's stated expiry of the new sign-in.
void ScheduleRelogin(const std::string& tokenExpiration) {
    const auto expiry = ParseIso8601(tokenExpiration);
    if (!expiry) {
        S().reloginAt = 0;  // only the periodic re-login then
        return;
    }
    const double remaining =
        std::chrono::duration<double>(*expiry - std::chrono::system_clock::now()).count();
    const double lead = std::clamp(remaining * kLeadShare, 0.0, kMaxLeadSeconds);
    S().reloginAt = ClientNow() + std::max(kMinReloginSeconds, remaining - lead);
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

void Remember(const pw::net::PlayFabError& error, const char* what,
              PlayFabLogin::Failure failure = PlayFabLogin::Failure::Refused) {
    S().lastError = error;
    S().lastFailure = failure;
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
    request.CreateAccount = true;
    auto loginWithAndroidDeviceIDTask = PlayFabApi::Instance().LoginWithAndroidDeviceID(std::move(request));
    const auto result = co_await loginWithAndroidDeviceIDTask;
    if (!result.ok) {
        Remember(result.error, "device login");
        // A re-login that failed is tried again soon: the old sign-in is about to end.
        if (IsConnectedToPlayfab()) S().reloginAt = ClientNow() + kMinReloginSeconds;
        co_return false;
    }
    const std::string previous = S().playfabId;
    StoreIdentity(result.value);
    ScheduleRelogin(result.value.EntityToken.TokenExpiration);
    if (!previous.empty() && previous != S().playfabId) {
        // A silent re-login landed in another account (the device was linked elsewhere
        // meanwhile): what the game knows of the old account's slots is not this one's.
        pw::Log::Warning("the device login landed in another account; reloading its cloud saves");
        SaveGameController::ClearCloudSaveName();
        S().accountSwitched = true;
        EventsController::FireAccountLinked();
    }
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
    const std::string before = S().playfabId;  // the account the game's cloud slots belong to
    StoreIdentity(result.value);
    ScheduleRelogin(result.value.EntityToken.TokenExpiration);
    // Only a linked device comes back to the e-mail account at its next start, so the login
    // counts as done once the link is.
    pw::net::PlayFabError linkError;
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        pw::net::LinkAndroidDeviceIDRequest link;
        link.AndroidDeviceId = DeviceId();
        link.ForceLink = true;
        auto linkAndroidDeviceIDTask = PlayFabApi::Instance().LinkAndroidDeviceID(std::move(link));
        const auto linked = co_await linkAndroidDeviceIDTask;
        if (linked.ok) {
            // The running game goes into a free slot of the account just entered, not over
            // one of its saves.
            SaveGameController::ClearCloudSaveName();
            SetAccountCreated(true);
            EventsController::FireAccountLinked();
            co_return true;
        }
        linkError = linked.error;
    }
    Remember(linkError, "device link", Failure::Link);
    // Back to the device login, where the next start lands too; the player can try again from
    // the form. Compared with the account the slots belong to, so that a device login landing
    // elsewhere reloads them (LoginWithAndroidDeviceId). Should that login fail as well, the
    // session stays the e-mail account's for this run and the identity says so; the slots read
    // for the other account are not used under it.
    S().playfabId = before;
    auto backTask = LoginWithAndroidDeviceId();
    if (!co_await backTask) {
        StoreIdentity(result.value);
        ScheduleRelogin(result.value.EntityToken.TokenExpiration);
    } else if (S().playfabId == result.value.PlayFabId) {
        // The device login reaches the e-mail account: a link was carried out and only its
        // answer was lost. The login succeeded; the device login already cleared the game's
        // slot and reloads the account's slots (AccountLinked, once). The player asked for
        // this account, so no "signed in to another account" notice.
        S().accountSwitched = false;
        S().lastError = {};
        S().lastFailure = Failure::None;
        SetAccountCreated(true);
        co_return true;
    }
    S().lastError = linkError;
    S().lastFailure = Failure::Link;
    co_return false;
}

pw::Task<bool> PlayFabLogin::CreateMasterAccount(std::string username, std::string email,
                                                 std::string password) {
    if (!IsConnectedToPlayfab()) throw NotConnectedError();
    if (IsBlank(username)) username = S().playfabId;
    pw::net::AddUsernamePasswordRequest request{std::move(username), std::move(email), std::move(password)};
    auto addUsernamePasswordTask = PlayFabApi::Instance().AddUsernamePassword(std::move(request));
    const auto result = co_await addUsernamePasswordTask;
    if (!result.ok) {
        Remember(result.error, "account creation");
        co_return false;
    }
    SetAccountCreated(true);
    // Other devices learn from this key that the account has an e-mail. Should the write
    // fail, the next start writes it (IsLoggedIntoPlayfabAccount); the account exists either
    // way, so the creation still succeeded.
    pw::Preferences::SetInt(kAccountCreatedPending, 1);
    pw::Preferences::Save();
    auto writeTask = WriteAccountCreatedKey();
    co_await writeTask;
    co_return true;
}

pw::Task<bool> PlayFabLogin::WriteAccountCreatedKey() {
    std::map<std::string, std::optional<std::string>> data;
    data[accountCreated] = std::string("true");
    auto setPlayerTitleDataTask = PlayFabPlayerData::SetPlayerTitleData(std::move(data));
    const bool written = co_await setPlayerTitleDataTask;
    if (written) {
        pw::Preferences::DeleteKey(kAccountCreatedPending);
        pw::Preferences::Save();
    } else {
        pw::Log::Warning("the account's accountCreated key was not written; trying again at the next start");
    }
    co_return written;
}

pw::Task<bool> PlayFabLogin::SendForgotPasswordEmail(std::string email) {
    if (!IsConnectedToPlayfab()) throw NotConnectedError();
    pw::net::SendAccountRecoveryEmailRequest request{PlayFabApi::Instance().Client().TitleId(),
                                                     std::move(email)};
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
    if (pw::Preferences::GetInt(kAccountCreatedPending, 0) == 1) {
        // This device gave the account its e-mail; only the key is missing.
        auto writeTask = WriteAccountCreatedKey();
        co_await writeTask;
        co_return true;
    }
    std::vector<std::string> keys;
    keys.emplace_back(accountCreated);
    auto getPlayerTitleRecordsTask = PlayFabPlayerData::GetPlayerTitleRecords(std::move(keys));
    const auto records = co_await getPlayerTitleRecordsTask;
    if (!records) co_return IsAccountCreated();  // no answer: what this device knew
    const auto it = records->find(accountCreated);
    const bool created = it != records->end() && it->second.Value.has_value();
    // The account this device signed into decides: a device that once went through a login
    // whose link failed, and so came back to its own account, gets the account buttons back.
    SetAccountCreated(created);
    co_return created;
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
    const bool due = S().reloginAt > 0 && ClientNow() >= S().reloginAt;
    if (due) S().reloginAt = 0;
    return std::exchange(S().reloginRequested, false) || due;
}

bool PlayFabLogin::TakeAccountSwitched() {
    return std::exchange(S().accountSwitched, false);
}

PlayFabLogin::Failure PlayFabLogin::GetLastFailure() {
    return S().lastFailure;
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
