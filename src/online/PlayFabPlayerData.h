#pragma once
// The player's key-value data on the backend. Every operation needs a signed-in player and
// otherwise fails at once with NotConnectedError, before any request.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "platform/net/PlayFabApi.h"

namespace game {

class PlayFabPlayerData {
public:
    PlayFabPlayerData() = delete;

    // UpdateUserData with `data` (a null value removes its key). True on success.
    static pw::Task<bool> SetPlayerTitleData(std::map<std::string, std::optional<std::string>> data);
    // GetUserData of `keys`: key -> value of those that exist; an empty map on error.
    static pw::Task<std::map<std::string, std::string>> GetPlayerTitleData(std::vector<std::string> keys);
    // The same with each record's last-update time; nullopt on error (so "no data" and
    // "could not read" stay apart).
    static pw::Task<std::optional<std::map<std::string, pw::net::UserDataRecord>>> GetPlayerTitleRecords(
        std::vector<std::string> keys);
    // UpdateUserData with KeysToRemove = `keys`. True on success.
    static pw::Task<bool> DeletePlayerTitleData(std::vector<std::string> keys);
};

}  // namespace game
