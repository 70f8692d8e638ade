#include "online/PlayFabPlayerData.h"

#include "online/OnlineErrors.h"
#include "online/PlayFabLogin.h"

namespace game {

pw::Task<bool> PlayFabPlayerData::SetPlayerTitleData(std::map<std::string, std::optional<std::string>> data) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    pw::net::UpdateUserDataRequest request;
    request.Data = std::move(data);
    auto updateUserDataTask = pw::net::PlayFabApi::Instance().UpdateUserData(std::move(request));
    const auto result = co_await updateUserDataTask;
    // Passed on after a success too; NoteResult reacts only to lost-session errors.
    PlayFabLogin::NoteResult(result.error);
    co_return result.ok;
}

pw::Task<std::optional<std::map<std::string, pw::net::UserDataRecord>>>
PlayFabPlayerData::GetPlayerTitleRecords(std::vector<std::string> keys) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    auto getUserDataTask = pw::net::PlayFabApi::Instance().GetUserData({std::move(keys)});
    const auto result = co_await getUserDataTask;
    PlayFabLogin::NoteResult(result.error);
    if (!result.ok) co_return std::nullopt;
    co_return result.value.Data;
}

pw::Task<std::map<std::string, std::string>> PlayFabPlayerData::GetPlayerTitleData(
    std::vector<std::string> keys) {
    auto getPlayerTitleRecordsTask = GetPlayerTitleRecords(std::move(keys));
    const auto records = co_await getPlayerTitleRecordsTask;
    std::map<std::string, std::string> values;
    if (records)
        for (const auto& [key, record] : *records)
            if (record.Value) values.emplace(key, *record.Value);
    co_return values;
}

pw::Task<bool> PlayFabPlayerData::DeletePlayerTitleData(std::vector<std::string> keys) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    pw::net::UpdateUserDataRequest request;
    // The keys go out as a removal list and Data is left unset, so no other key is touched.
    request.KeysToRemove = std::move(keys);
    auto updateUserDataTask = pw::net::PlayFabApi::Instance().UpdateUserData(std::move(request));
    const auto result = co_await updateUserDataTask;
    PlayFabLogin::NoteResult(result.error);
    co_return result.ok;
}

}  // namespace game
