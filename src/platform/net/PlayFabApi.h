/*
 * Typed records sit around PlayFabClient: a request record becomes a JSON body through ToJson, the
 * client carries it, and the data object of the answer is read back into a result record through
 * FromJson. PlayFabApi ties these together and hands the caller an ApiResult holding either the
 * record or the backend's error. It keeps no state but a reference to the client, so the session,
 * retries and write queue are shared with whoever else uses that client. A login has to succeed
 * before the calls that need a ticket or entity token, and results arrive only while the client is
 * being pumped.
 */
#pragma once
// The backend calls the game makes, with their request and result records. Field names are
// the wire names (PascalCase); a request writes only the fields that are set, and a result
// reads what it needs and ignores the rest. Date-times stay in their wire form (ISO 8601 UTC
// text).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Task.h"
#include "platform/net/PlayFabClient.h"

namespace pw::net {

// A default-constructed ApiResult counts as a failure, so test ok before reading value: after a
// failure value may be just T's defaults, which look like a real but empty answer. T must be
// default-constructible.
template <class T>
struct ApiResult {
    bool ok = false;
    T value{};
    PlayFabError error;
};

// Travels both ways: a login returns one inside its EntityTokenResponse, and the file calls take
// one to say whose files are meant.
struct EntityKey {
    std::string Id;
    std::string Type;
};

// ---- Requests ----

struct LoginWithAndroidDeviceIDRequest {
    std::string TitleId;
    std::string AndroidDeviceId;
    // Optional so that unset and false stay distinct on the wire. LoginResult::NewlyCreated tells
    // whether the login made an account.
    std::optional<bool> CreateAccount;
    std::optional<std::string> OS;
    std::optional<std::string> AndroidDevice;
};
struct LinkAndroidDeviceIDRequest {
    std::string AndroidDeviceId;
    std::optional<bool> ForceLink;
    std::optional<std::string> OS;
    std::optional<std::string> AndroidDevice;
};
struct LoginWithEmailAddressRequest {
    std::string TitleId;
    std::string Email;
    std::string Password;
};
struct AddUsernamePasswordRequest {
    std::string Username;
    std::string Email;
    std::string Password;
};
struct SendAccountRecoveryEmailRequest {
    std::string TitleId;
    std::string Email;
};
struct GetUserDataRequest {
    std::optional<std::vector<std::string>> Keys;  // none: every key
};
struct UpdateUserDataRequest {
    // A null value deletes the key.
    std::map<std::string, std::optional<std::string>> Data;
    // A key named both here and in Data ends up removed when PlayFabClient merges this write into
    // an earlier one, because removals are applied last. Merging counts keys from both members
    // together, a shared key once; a single request over that limit is not split.
    std::vector<std::string> KeysToRemove;
};
struct RedeemCouponRequest {
    std::string CouponCode;
    std::optional<std::string> CatalogVersion;
};
struct OpenTradeRequest {
    std::optional<std::vector<std::string>> AllowedPlayerIds;  // none: any player
    std::optional<std::vector<std::string>> OfferedInventoryInstanceIds;
    std::optional<std::vector<std::string>> RequestedCatalogItemIds;
};
struct AcceptTradeRequest {
    std::string OfferingPlayerId;
    std::string TradeId;
    std::optional<std::vector<std::string>> AcceptedInventoryInstanceIds;
};
struct CancelTradeRequest {
    std::string TradeId;
};
// An upload takes three steps: InitiateFileUploads gives one address per file, the bytes go there
// through PlayFabClient::Raw, and FinalizeFileUploads makes them current. AbortFileUploads ends an
// upload that will not be finalized.
struct FileNamesRequest {  // InitiateFileUploads, FinalizeFileUploads, AbortFileUploads, DeleteFiles
    EntityKey Entity;
    std::vector<std::string> FileNames;
    // The version the caller last saw, taken from the ProfileVersion of an earlier result; unset
    // means no version is expected.
    std::optional<int> ProfileVersion;
};

// ---- Results ----

struct EntityTokenResponse {
    std::string EntityToken;
    std::string TokenExpiration;
    EntityKey Entity;
};
struct LoginResult {
    std::string SessionTicket;
    std::string PlayFabId;
    bool NewlyCreated = false;
    // The token text itself is EntityToken.EntityToken; this member also holds its expiry and the
    // entity it belongs to.
    EntityTokenResponse EntityToken;
    std::optional<std::string> LastLoginTime;
};
struct AddUsernamePasswordResult {
    std::string Username;
};
struct UserDataRecord {
    std::optional<std::string> Value;
    std::string LastUpdated;
    std::string Permission;
};
struct GetUserDataResult {
    // Look keys up with find: operator[] on a missing key would insert an empty record that reads
    // like stored data.
    std::map<std::string, UserDataRecord> Data;
    unsigned DataVersion = 0;
};
struct UpdateUserDataResult {
    unsigned DataVersion = 0;
};
struct ItemInstance {
    std::string ItemId;
    std::string ItemInstanceId;
    std::string ItemClass;
    std::string CatalogVersion;
    std::string DisplayName;
};
struct RedeemCouponResult {
    std::vector<ItemInstance> GrantedItems;
};
// Shared by opening, accepting and cancelling a trade, so which members are filled depends on how
// far the trade has got; the accepting player's members and the later times may be empty.
struct TradeInfo {
    std::string TradeId;
    std::string Status;
    std::string OfferingPlayerId;
    std::vector<std::string> OfferedInventoryInstanceIds;
    std::vector<std::string> RequestedCatalogItemIds;
    std::optional<std::vector<std::string>> AllowedPlayerIds;
    std::string AcceptedPlayerId;
    std::vector<std::string> AcceptedInventoryInstanceIds;
    std::string OpenedAt;
    std::string FilledAt;
    std::string CancelledAt;
};
struct GetTimeResult {
    std::string Time;
};
// UploadUrl is a complete address outside the JSON envelope, so it goes to PlayFabClient::Raw and
// not to Call.
struct UploadDetail {
    std::string FileName;
    std::string UploadUrl;
};
struct InitiateFileUploadsResponse {
    std::vector<UploadDetail> UploadDetails;
    int ProfileVersion = 0;
};
struct GetFileMetadata {
    std::string FileName;
    std::string DownloadUrl;
    std::string Checksum;
    int Size = 0;
    std::string LastModified;
};
struct FilesResponse {  // FinalizeFileUploads, GetFiles
    std::map<std::string, GetFileMetadata> Metadata;
    int ProfileVersion = 0;
};
struct ProfileVersionResponse {  // AbortFileUploads, DeleteFiles
    int ProfileVersion = 0;
};

// Wire forms (public for the tests that hold them against the call catalogue).
nlohmann::json ToJson(const EntityKey& v);
// These are plain overloads, not nlohmann's to_json hook, so assigning a record to a json value
// does not find them; call ToJson by name. A new request record needs its own overload.
nlohmann::json ToJson(const LoginWithAndroidDeviceIDRequest& v);
nlohmann::json ToJson(const LinkAndroidDeviceIDRequest& v);
nlohmann::json ToJson(const LoginWithEmailAddressRequest& v);
nlohmann::json ToJson(const AddUsernamePasswordRequest& v);
nlohmann::json ToJson(const SendAccountRecoveryEmailRequest& v);
nlohmann::json ToJson(const GetUserDataRequest& v);
nlohmann::json ToJson(const UpdateUserDataRequest& v);
nlohmann::json ToJson(const RedeemCouponRequest& v);
nlohmann::json ToJson(const OpenTradeRequest& v);
nlohmann::json ToJson(const AcceptTradeRequest& v);
nlohmann::json ToJson(const CancelTradeRequest& v);
nlohmann::json ToJson(const FileNamesRequest& v);

// Each returns false with *why set when a required part is missing or of the wrong kind.
bool FromJson(const nlohmann::json& j, LoginResult& out, std::string* why);
// The json given here is the content of the envelope's data member; PlayFabClient::Interpret has
// by then turned error envelopes and answers without a data object into failures.
bool FromJson(const nlohmann::json& j, AddUsernamePasswordResult& out, std::string* why);
bool FromJson(const nlohmann::json& j, GetUserDataResult& out, std::string* why);
bool FromJson(const nlohmann::json& j, UpdateUserDataResult& out, std::string* why);
bool FromJson(const nlohmann::json& j, RedeemCouponResult& out, std::string* why);
bool FromJson(const nlohmann::json& j, TradeInfo& out, std::string* why);
bool FromJson(const nlohmann::json& j, GetTimeResult& out, std::string* why);
bool FromJson(const nlohmann::json& j, InitiateFileUploadsResponse& out, std::string* why);
bool FromJson(const nlohmann::json& j, FilesResponse& out, std::string* why);
bool FromJson(const nlohmann::json& j, ProfileVersionResponse& out, std::string* why);
// Result for calls whose answer holds nothing the game reads. The answer must still carry a data
// object, or the client reports it as invalid.
struct Empty {};
bool FromJson(const nlohmann::json& j, Empty& out, std::string* why);

// The calls, on a client (the game-wide one unless given).
class PlayFabApi {
public:
    explicit PlayFabApi(PlayFabClient& client) : client_(client) {}
    static PlayFabApi& Instance();
    PlayFabClient& Client() { return client_; }

    // A successful login also stores the session in the client.
    Task<ApiResult<LoginResult>> LoginWithAndroidDeviceID(LoginWithAndroidDeviceIDRequest r);
    Task<ApiResult<LoginResult>> LoginWithEmailAddress(LoginWithEmailAddressRequest r);
    // A call that needs a ticket or token the client does not hold is not sent; it completes from
    // Pump() with a 401 error that errors::IsSessionLost recognises.
    Task<ApiResult<Empty>> LinkAndroidDeviceID(LinkAndroidDeviceIDRequest r);
    Task<ApiResult<AddUsernamePasswordResult>> AddUsernamePassword(AddUsernamePasswordRequest r);
    Task<ApiResult<Empty>> SendAccountRecoveryEmail(SendAccountRecoveryEmailRequest r);
    Task<ApiResult<GetUserDataResult>> GetUserData(GetUserDataRequest r);
    // May wait for the write rate and be merged with neighbouring writes, in which case
    // DataVersion is that of the combined request.
    Task<ApiResult<UpdateUserDataResult>> UpdateUserData(UpdateUserDataRequest r);
    Task<ApiResult<RedeemCouponResult>> RedeemCoupon(RedeemCouponRequest r);
    Task<ApiResult<TradeInfo>> OpenTrade(OpenTradeRequest r);
    Task<ApiResult<TradeInfo>> AcceptTrade(AcceptTradeRequest r);
    Task<ApiResult<TradeInfo>> CancelTrade(CancelTradeRequest r);
    Task<ApiResult<GetTimeResult>> GetTime();
    Task<ApiResult<InitiateFileUploadsResponse>> InitiateFileUploads(FileNamesRequest r);
    Task<ApiResult<FilesResponse>> FinalizeFileUploads(FileNamesRequest r);
    Task<ApiResult<ProfileVersionResponse>> AbortFileUploads(FileNamesRequest r);
    Task<ApiResult<FilesResponse>> GetFiles(EntityKey entity);
    Task<ApiResult<ProfileVersionResponse>> DeleteFiles(FileNamesRequest r);

private:
    template <class T>
    Task<ApiResult<T>> Typed(std::string path, nlohmann::json body, AuthKind auth);
    // Takes no auth kind, unlike Typed, since a login is what produces the ticket and token in the
    // first place.
    Task<ApiResult<LoginResult>> Login(std::string path, nlohmann::json body);

    // Not owned; the client must outlive this object and the calls started through it.
    PlayFabClient& client_;
};

}  // namespace pw::net
