#include "platform/net/PlayFabApi.h"

#include <utility>

namespace pw::net {

using json = nlohmann::json;

json ToJson(const EntityKey& v) {
    json j = {{"Id", v.Id}};
    if (!v.Type.empty()) j["Type"] = v.Type;
    return j;
}

// Optional fields are written only when set, which keeps unset apart from false: an unset
// CreateAccount adds no member, while a false one is sent as false.
json ToJson(const LoginWithAndroidDeviceIDRequest& v) {
    json j = {{"TitleId", v.TitleId}, {"AndroidDeviceId", v.AndroidDeviceId}};
    if (v.CreateAccount) j["CreateAccount"] = *v.CreateAccount;
    if (v.OS) j["OS"] = *v.OS;
    if (v.AndroidDevice) j["AndroidDevice"] = *v.AndroidDevice;
    return j;
}

json ToJson(const LinkAndroidDeviceIDRequest& v) {
    json j = {{"AndroidDeviceId", v.AndroidDeviceId}};
    if (v.ForceLink) j["ForceLink"] = *v.ForceLink;
    if (v.OS) j["OS"] = *v.OS;
    if (v.AndroidDevice) j["AndroidDevice"] = *v.AndroidDevice;
    return j;
}

json ToJson(const LoginWithEmailAddressRequest& v) {
    return {{"TitleId", v.TitleId}, {"Email", v.Email}, {"Password", v.Password}};
}

json ToJson(const AddUsernamePasswordRequest& v) {
    return {{"Username", v.Username}, {"Email", v.Email}, {"Password", v.Password}};
}

json ToJson(const SendAccountRecoveryEmailRequest& v) {
    return {{"TitleId", v.TitleId}, {"Email", v.Email}};
}

// Starts from json::object() because a default json is null; with no Keys set the body is {} and
// not null.
json ToJson(const GetUserDataRequest& v) {
    json j = json::object();
    if (v.Keys) j["Keys"] = *v.Keys;
    return j;
}

json ToJson(const UpdateUserDataRequest& v) {
    json j = json::object();
    json data = json::object();
    // A key without a value is sent as JSON null instead of being dropped: a = "1" with b unset
    // gives {"a":"1","b":null}.
    for (const auto& [k, value] : v.Data) data[k] = value ? json(*value) : json();
    if (!v.Data.empty()) j["Data"] = std::move(data);
    if (!v.KeysToRemove.empty()) j["KeysToRemove"] = v.KeysToRemove;
    return j;
}

json ToJson(const RedeemCouponRequest& v) {
    json j = {{"CouponCode", v.CouponCode}};
    if (v.CatalogVersion) j["CatalogVersion"] = *v.CatalogVersion;
    return j;
}

json ToJson(const OpenTradeRequest& v) {
    json j = json::object();
    if (v.AllowedPlayerIds) j["AllowedPlayerIds"] = *v.AllowedPlayerIds;
    if (v.OfferedInventoryInstanceIds) j["OfferedInventoryInstanceIds"] = *v.OfferedInventoryInstanceIds;
    if (v.RequestedCatalogItemIds) j["RequestedCatalogItemIds"] = *v.RequestedCatalogItemIds;
    return j;
}

json ToJson(const AcceptTradeRequest& v) {
    json j = {{"OfferingPlayerId", v.OfferingPlayerId}, {"TradeId", v.TradeId}};
    if (v.AcceptedInventoryInstanceIds) j["AcceptedInventoryInstanceIds"] = *v.AcceptedInventoryInstanceIds;
    return j;
}

json ToJson(const CancelTradeRequest& v) {
    return {{"TradeId", v.TradeId}};
}

// One body for initiating, finalizing, aborting and deleting files. ProfileVersion is sent only
// when the caller set it.
json ToJson(const FileNamesRequest& v) {
    json j = {{"Entity", ToJson(v.Entity)}, {"FileNames", v.FileNames}};
    if (v.ProfileVersion) j["ProfileVersion"] = *v.ProfileVersion;
    return j;
}

PlayFabApi& PlayFabApi::Instance() {
    static PlayFabApi api(PlayFabClient::Instance());
    return api;
}

// Here and in the online code, a task is held in a local before co_await: with this compiler a
// temporary inside a co_await expression can be destroyed twice.
template <class T>
Task<ApiResult<T>> PlayFabApi::Typed(std::string path, json body, AuthKind auth) {
    // path and body are parameters by value because this coroutine suspends below, and references
    // to a caller's temporaries could dangle by the time it resumes.
    auto callTask = client_.Call(path, std::move(body), auth);
    const PlayFabResult raw = co_await callTask;
    ApiResult<T> out;
    if (!raw.ok) {
        out.error = raw.error;
        co_return out;
    }
    std::string why;
    if (!FromJson(raw.data, out.value, &why)) {
        // The client's call succeeded, so an unreadable answer is reported with status 200, the
        // connection error code and the reader's reason. value may be partly filled at this point;
        // ok tells whether it can be used.
        out.error.httpCode = 200;
        out.error.errorCode = errors::kConnectionError;
        out.error.error = "InvalidAnswer";
        out.error.errorMessage = why;
        co_return out;
    }
    out.ok = true;
    co_return out;
}

Task<ApiResult<LoginResult>> PlayFabApi::Login(std::string path, json body) {
    auto typedTask = Typed<LoginResult>(std::move(path), std::move(body), AuthKind::None);
    ApiResult<LoginResult> result = co_await typedTask;
    if (result.ok)
        client_.SetSession(result.value.SessionTicket, result.value.EntityToken.EntityToken,
                           result.value.PlayFabId);
    co_return result;
}

Task<ApiResult<LoginResult>> PlayFabApi::LoginWithAndroidDeviceID(LoginWithAndroidDeviceIDRequest r) {
    return Login("/Client/LoginWithAndroidDeviceID", ToJson(r));
}
Task<ApiResult<LoginResult>> PlayFabApi::LoginWithEmailAddress(LoginWithEmailAddressRequest r) {
    return Login("/Client/LoginWithEmailAddress", ToJson(r));
}
Task<ApiResult<Empty>> PlayFabApi::LinkAndroidDeviceID(LinkAndroidDeviceIDRequest r) {
    return Typed<Empty>("/Client/LinkAndroidDeviceID", ToJson(r), AuthKind::SessionTicket);
}
Task<ApiResult<AddUsernamePasswordResult>> PlayFabApi::AddUsernamePassword(AddUsernamePasswordRequest r) {
    return Typed<AddUsernamePasswordResult>("/Client/AddUsernamePassword", ToJson(r),
                                            AuthKind::SessionTicket);
}
Task<ApiResult<Empty>> PlayFabApi::SendAccountRecoveryEmail(SendAccountRecoveryEmailRequest r) {
    return Typed<Empty>("/Client/SendAccountRecoveryEmail", ToJson(r), AuthKind::None);
}
Task<ApiResult<GetUserDataResult>> PlayFabApi::GetUserData(GetUserDataRequest r) {
    return Typed<GetUserDataResult>("/Client/GetUserData", ToJson(r), AuthKind::SessionTicket);
}
Task<ApiResult<UpdateUserDataResult>> PlayFabApi::UpdateUserData(UpdateUserDataRequest r) {
    return Typed<UpdateUserDataResult>(PlayFabClient::kUpdateUserDataPath, ToJson(r),
                                       AuthKind::SessionTicket);
}
Task<ApiResult<RedeemCouponResult>> PlayFabApi::RedeemCoupon(RedeemCouponRequest r) {
    return Typed<RedeemCouponResult>("/Client/RedeemCoupon", ToJson(r), AuthKind::SessionTicket);
}
Task<ApiResult<TradeInfo>> PlayFabApi::OpenTrade(OpenTradeRequest r) {
    return Typed<TradeInfo>("/Client/OpenTrade", ToJson(r), AuthKind::SessionTicket);
}
Task<ApiResult<TradeInfo>> PlayFabApi::AcceptTrade(AcceptTradeRequest r) {
    return Typed<TradeInfo>("/Client/AcceptTrade", ToJson(r), AuthKind::SessionTicket);
}
Task<ApiResult<TradeInfo>> PlayFabApi::CancelTrade(CancelTradeRequest r) {
    return Typed<TradeInfo>("/Client/CancelTrade", ToJson(r), AuthKind::SessionTicket);
}
Task<ApiResult<GetTimeResult>> PlayFabApi::GetTime() {
    return Typed<GetTimeResult>("/Client/GetTime", json::object(), AuthKind::SessionTicket);
}
Task<ApiResult<InitiateFileUploadsResponse>> PlayFabApi::InitiateFileUploads(FileNamesRequest r) {
    return Typed<InitiateFileUploadsResponse>("/File/InitiateFileUploads", ToJson(r), AuthKind::EntityToken);
}
Task<ApiResult<FilesResponse>> PlayFabApi::FinalizeFileUploads(FileNamesRequest r) {
    return Typed<FilesResponse>("/File/FinalizeFileUploads", ToJson(r), AuthKind::EntityToken);
}
Task<ApiResult<ProfileVersionResponse>> PlayFabApi::AbortFileUploads(FileNamesRequest r) {
    return Typed<ProfileVersionResponse>("/File/AbortFileUploads", ToJson(r), AuthKind::EntityToken);
}
Task<ApiResult<FilesResponse>> PlayFabApi::GetFiles(EntityKey entity) {
    return Typed<FilesResponse>("/File/GetFiles", json{{"Entity", ToJson(entity)}}, AuthKind::EntityToken);
}
Task<ApiResult<ProfileVersionResponse>> PlayFabApi::DeleteFiles(FileNamesRequest r) {
    return Typed<ProfileVersionResponse>("/File/DeleteFiles", ToJson(r), AuthKind::EntityToken);
}

}  // namespace pw::net
