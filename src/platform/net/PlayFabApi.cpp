/*
 * Turns typed requests into JSON bodies and the client's JSON answers into typed results. Each API
 * call builds its body and passes it with a path and an auth kind to Typed, which awaits the
 * client and lets the FromJson overload for the result type check and fill the value. Logins take
 * a detour through Login, which also hands the tokens of a good answer to the client, so a login
 * comes before calls that need a session ticket or an entity token. When a reader rejects an
 * answer, its reason ends up in the error message.
 */
#include "platform/net/PlayFabApi.h"

#include <utility>

namespace pw::net {
namespace {

using json = nlohmann::json;

// Missing, null and non-string values all become an empty string, so a reader that needs the text
// must test for empty itself, as the login and time readers do.
std::string Str(const json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries that are not strings are dropped, so the result can be shorter than the list: ["a", 5,
// "b"] gives "a" and "b".
std::vector<std::string> Strings(const json& j, const char* name) {
    std::vector<std::string> out;
    auto it = j.find(name);
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// An absent or null member fails only when required; otherwise out keeps its value and the call
// succeeds. A present member of the wrong type fails either way: a DataVersion of "3" in quotes is
// rejected even though it is optional.
template <class N>
bool Number(const json& j, const char* name, N& out, std::string* why, bool required = true) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) {
        if (required && why) *why = std::string("missing ") + name;
        return !required;
    }
    if (!it->is_number()) {
        if (why) *why = std::string(name) + " is not a number";
        return false;
    }
    out = it->get<N>();
    return true;
}

bool Object(const json& j, std::string* why) {
    if (j.is_object()) return true;
    if (why) *why = "the result is not an object";
    return false;
}

EntityKey ReadEntity(const json& j) {
    EntityKey e;
    e.Id = Str(j, "Id");
    e.Type = Str(j, "Type");
    return e;
}

// An answer without Metadata succeeds and leaves the map as it is. Entries that are not objects
// are skipped, but an object without a numeric Size fails the whole answer, with the earlier
// entries already in out.
bool ReadMetadataMap(const json& j, std::map<std::string, GetFileMetadata>& out, std::string* why) {
    auto it = j.find("Metadata");
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_object()) {
        if (why) *why = "Metadata is not an object";
        return false;
    }
    for (const auto& [name, m] : it->items()) {
        if (!m.is_object()) continue;
        GetFileMetadata meta;
        meta.FileName = Str(m, "FileName");
        meta.DownloadUrl = Str(m, "DownloadUrl");
        meta.Checksum = Str(m, "Checksum");
        meta.LastModified = Str(m, "LastModified");
        if (!Number(m, "Size", meta.Size, why)) return false;
        out.emplace(name, std::move(meta));
    }
    return true;
}

}  // namespace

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

// Only the session ticket, the entity token and the entity's Id are required; a missing PlayFabId
// or TokenExpiration passes as an empty string. Fields are filled as they are read, so out can be
// partly filled when this returns false.
bool FromJson(const json& j, LoginResult& out, std::string* why) {
    if (!Object(j, why)) return false;
    out.SessionTicket = Str(j, "SessionTicket");
    out.PlayFabId = Str(j, "PlayFabId");
    if (auto it = j.find("NewlyCreated"); it != j.end() && it->is_boolean()) out.NewlyCreated = it->get<bool>();
    if (auto it = j.find("LastLoginTime"); it != j.end() && it->is_string()) out.LastLoginTime = it->get<std::string>();
    auto token = j.find("EntityToken");
    if (token == j.end() || !token->is_object()) {
        if (why) *why = "the login result has no entity token";
        return false;
    }
    out.EntityToken.EntityToken = Str(*token, "EntityToken");
    out.EntityToken.TokenExpiration = Str(*token, "TokenExpiration");
    if (auto e = token->find("Entity"); e != token->end() && e->is_object()) out.EntityToken.Entity = ReadEntity(*e);
    // Login hands both tokens to the client for later calls, so an answer lacking either counts as
    // failed. An absent Entity object leaves the Id empty and is caught here too.
    if (out.SessionTicket.empty() || out.EntityToken.EntityToken.empty() || out.EntityToken.Entity.Id.empty()) {
        if (why) *why = "the login result lacks the session ticket or the entity";
        return false;
    }
    return true;
}

bool FromJson(const json& j, AddUsernamePasswordResult& out, std::string* why) {
    if (!Object(j, why)) return false;
    out.Username = Str(j, "Username");
    return true;
}

bool FromJson(const json& j, GetUserDataResult& out, std::string* why) {
    if (!Object(j, why)) return false;
    if (!Number(j, "DataVersion", out.DataVersion, why, false)) return false;
    auto data = j.find("Data");
    if (data == j.end() || data->is_null()) return true;
    if (!data->is_object()) {
        if (why) *why = "Data is not an object";
        return false;
    }
    for (const auto& [key, record] : data->items()) {
        // Stricter than the file metadata and coupon readers, which skip entries that are not
        // objects: here one such record fails the whole read, and the reason names its key.
        if (!record.is_object()) {
            if (why) *why = "the record of " + key + " is not an object";
            return false;
        }
        UserDataRecord r;
        if (auto v = record.find("Value"); v != record.end() && v->is_string()) r.Value = v->get<std::string>();
        r.LastUpdated = Str(record, "LastUpdated");
        r.Permission = Str(record, "Permission");
        out.Data.emplace(key, std::move(r));
    }
    return true;
}

bool FromJson(const json& j, UpdateUserDataResult& out, std::string* why) {
    return Object(j, why) && Number(j, "DataVersion", out.DataVersion, why, false);
}

// An answer without GrantedItems still succeeds and adds nothing, and list entries that are not
// objects are skipped.
bool FromJson(const json& j, RedeemCouponResult& out, std::string* why) {
    if (!Object(j, why)) return false;
    auto items = j.find("GrantedItems");
    if (items == j.end() || items->is_null()) return true;
    if (!items->is_array()) {
        if (why) *why = "GrantedItems is not a list";
        return false;
    }
    for (const auto& item : *items) {
        if (!item.is_object()) continue;
        ItemInstance i;
        i.ItemId = Str(item, "ItemId");
        i.ItemInstanceId = Str(item, "ItemInstanceId");
        i.ItemClass = Str(item, "ItemClass");
        i.CatalogVersion = Str(item, "CatalogVersion");
        i.DisplayName = Str(item, "DisplayName");
        out.GrantedItems.push_back(std::move(i));
    }
    return true;
}

// Serves opening, accepting and cancelling a trade, which share this answer. Only the Trade object
// itself is required; missing ids and times come out as empty strings.
bool FromJson(const json& j, TradeInfo& out, std::string* why) {
    if (!Object(j, why)) return false;
    auto trade = j.find("Trade");
    if (trade == j.end() || !trade->is_object()) {
        if (why) *why = "the answer has no trade";
        return false;
    }
    const json& t = *trade;
    out.TradeId = Str(t, "TradeId");
    out.Status = Str(t, "Status");
    out.OfferingPlayerId = Str(t, "OfferingPlayerId");
    out.OfferedInventoryInstanceIds = Strings(t, "OfferedInventoryInstanceIds");
    out.RequestedCatalogItemIds = Strings(t, "RequestedCatalogItemIds");
    // Assigned only when a list arrives, so an absent or null AllowedPlayerIds leaves the field
    // untouched, whereas the other lists are overwritten with an empty one.
    if (auto it = t.find("AllowedPlayerIds"); it != t.end() && it->is_array())
        out.AllowedPlayerIds = Strings(t, "AllowedPlayerIds");
    out.AcceptedPlayerId = Str(t, "AcceptedPlayerId");
    out.AcceptedInventoryInstanceIds = Strings(t, "AcceptedInventoryInstanceIds");
    out.OpenedAt = Str(t, "OpenedAt");
    out.FilledAt = Str(t, "FilledAt");
    out.CancelledAt = Str(t, "CancelledAt");
    return true;
}

bool FromJson(const json& j, GetTimeResult& out, std::string* why) {
    if (!Object(j, why)) return false;
    out.Time = Str(j, "Time");
    if (out.Time.empty()) {
        if (why) *why = "missing Time";
        return false;
    }
    return true;
}

bool FromJson(const json& j, InitiateFileUploadsResponse& out, std::string* why) {
    // Object comes first and stops the chain, so an answer of the wrong kind is reported as such
    // and not as a missing ProfileVersion.
    if (!Object(j, why) || !Number(j, "ProfileVersion", out.ProfileVersion, why)) return false;
    // Missing UploadDetails still counts as success, so ok alone does not promise an upload URL
    // for each requested file.
    if (auto it = j.find("UploadDetails"); it != j.end() && it->is_array()) {
        for (const auto& d : *it)
            if (d.is_object()) out.UploadDetails.push_back({Str(d, "FileName"), Str(d, "UploadUrl")});
    }
    return true;
}

bool FromJson(const json& j, FilesResponse& out, std::string* why) {
    return Object(j, why) && Number(j, "ProfileVersion", out.ProfileVersion, why) &&
           ReadMetadataMap(j, out.Metadata, why);
}

bool FromJson(const json& j, ProfileVersionResponse& out, std::string* why) {
    return Object(j, why) && Number(j, "ProfileVersion", out.ProfileVersion, why);
}

// Nothing is read, but the answer must still be an object: null or a list fails the call.
bool FromJson(const json& j, Empty&, std::string* why) {
    return Object(j, why);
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
    // The tokens reach the client before the result is handed back, so code that awaits a login
    // can go straight on to calls that need them. A failed login does not touch the client's
    // session here.
    if (result.ok) client_.SetSession(result.value.SessionTicket, result.value.EntityToken.EntityToken);
    co_return result;
}

// An ordinary function, not a coroutine: r is turned into JSON before the task is returned, so the
// task never refers to r. The same holds for the request calls below.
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
    return Typed<AddUsernamePasswordResult>("/Client/AddUsernamePassword", ToJson(r), AuthKind::SessionTicket);
}
// Goes out with no auth, like the two logins, so it needs no earlier login.
Task<ApiResult<Empty>> PlayFabApi::SendAccountRecoveryEmail(SendAccountRecoveryEmailRequest r) {
    return Typed<Empty>("/Client/SendAccountRecoveryEmail", ToJson(r), AuthKind::None);
}
Task<ApiResult<GetUserDataResult>> PlayFabApi::GetUserData(GetUserDataRequest r) {
    return Typed<GetUserDataResult>("/Client/GetUserData", ToJson(r), AuthKind::SessionTicket);
}
Task<ApiResult<UpdateUserDataResult>> PlayFabApi::UpdateUserData(UpdateUserDataRequest r) {
    return Typed<UpdateUserDataResult>(PlayFabClient::kUpdateUserDataPath, ToJson(r), AuthKind::SessionTicket);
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
// The file calls from here on use the entity token instead of the session ticket; both come from
// the same login answer. An upload starts here with the file names and gets its URLs back, and is
// then closed by FinalizeFileUploads or given up by AbortFileUploads. The file contents pass
// through none of these calls.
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
