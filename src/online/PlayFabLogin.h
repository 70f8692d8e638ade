#pragma once
// The sign-in identity and the login operations. Static; main thread only; every task
// completes on the main thread (from the client's per-frame pump).
//
// Operations that need an earlier sign-in fail at once with NotConnectedError: linking,
// e-mail login, account creation, the recovery e-mail and the account check. The device
// login itself needs none.
//
// An e-mail login succeeds only together with the link of this device to that account (the
// next start's device login lands there); when the link fails twice the device signs back
// into its own account and the login fails with Failure::Link. The local "accountCreated"
// preference follows the backend's key of the signed-in account at every start.
#include <functional>
#include <string>

#include "platform/engine/Task.h"
#include "platform/net/PlayFabClient.h"

namespace game {

class PlayFabLogin {
public:
    PlayFabLogin() = delete;

    // Key in the local preferences and in the backend's player data.
    static constexpr const char* accountCreated = "accountCreated";

    static bool IsConnectedToPlayfab();
    static const std::string& GetEntityId();
    static const std::string& GetEntityType();
    static const std::string& GetPlayfabId();

    static pw::Task<bool> Login();
    static pw::Task<bool> LoginWithAndroidDeviceId();
    static pw::Task<bool> LinkToAndroidDeviceID();
    static pw::Task<bool> LoginMasterAccount(std::string email, std::string password);
    static pw::Task<bool> CreateMasterAccount(std::string username, std::string email, std::string password);
    static pw::Task<bool> SendForgotPasswordEmail(std::string email);
    static pw::Task<bool> IsLoggedIntoPlayfabAccount();

    static void SetAccountCreated(bool state);
    static bool IsAccountCreated();

    // The backend's refusal of the last login, creation or recovery call that failed, for the
    // account screens' messages.
    static const pw::net::PlayFabError& GetLastError();
    // What failed last: the call itself, or (for an e-mail login the backend accepted) the
    // link of this device to the account, after which the device is back in its own account.
    enum class Failure { None, Refused, Link };
    static Failure GetLastFailure();
    // True once after a device login landed in another account than the one signed in before
    // (the cloud saves are reloaded through AccountLinked); the game tells the player.
    static bool TakeAccountSwitched();

    // Called with the error of every backend call: a lost sign-in (expired ticket or token)
    // asks for a new device login soon.
    static void NoteResult(const pw::net::PlayFabError& error);
    // True (once) when a new device login is due: the backend refused the sign-in, or its
    // stated expiry (the login's TokenExpiration) is near. Asked every frame.
    static bool TakeReloginRequest();

    // The device identifier used for the device login; the platform's by default. Tests
    // play several devices in one process.
    static void SetDeviceIdSource(std::function<std::string()> source);

    // Forgets the sign-in (and the session in the client); tests start from here.
    static void ResetForTests();

private:
    // Writes the backend's accountCreated key; clears the pending mark when it is written.
    static pw::Task<bool> WriteAccountCreatedKey();
};

}  // namespace game
