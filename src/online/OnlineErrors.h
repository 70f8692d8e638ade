#pragma once
// The fixed error of every online operation that needs a signed-in player, and the texts the
// account screens show for the backend's refusals.
#include <stdexcept>
#include <string>

#include "platform/net/PlayFabClient.h"

namespace game {

inline constexpr const char* kNotConnectedToPlayfab = "Not connected to Playfab";

// Raised (as the error of the operation's task) when an operation needs a sign-in and there
// is none.
class NotConnectedError : public std::runtime_error {
public:
    NotConnectedError() : std::runtime_error(kNotConnectedToPlayfab) {}
};

// A short text for the player saying why the backend refused: wrong password, address taken,
// no network, ... Never contains what the player typed.
std::string ReadableBackendError(const pw::net::PlayFabError& error);

// The account forms' fields a refusal names, each with the text shown next to it: from an
// InvalidParams answer's errorDetails (every field listed there) or from the specific code of
// one field (InvalidEmailAddress, ...). The texts are the game's own, never the backend's
// (which may repeat what was typed).
struct FieldErrors {
    std::string username;
    std::string email;
    std::string password;
    bool Any() const { return !username.empty() || !email.empty() || !password.empty(); }
};
FieldErrors ReadableFieldErrors(const pw::net::PlayFabError& error);

}  // namespace game
