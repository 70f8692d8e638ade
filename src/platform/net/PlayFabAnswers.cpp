// Reading the backend's answers: the envelope (PlayFabClient::Interpret) and the result
// records (FromJson). Everything here is outside input: no number, nesting or shape in an
// answer may do more than make it an error. Kept apart from the client so the fuzz target
// can take exactly this code.
#include <algorithm>
#include <utility>

#include "platform/net/PlayFabApi.h"
#include "platform/net/PlayFabClient.h"
#include "platform/net/WireNumbers.h"
#include "platform/storage/JsonDepth.h"

namespace pw::net {

PlayFabResult ClientSideError(int errorCode, std::string name, std::string message, int httpCode) {
    PlayFabResult r;
    r.error.httpCode = httpCode;
    r.error.errorCode = errorCode;
    r.error.error = std::move(name);
    r.error.errorMessage = std::move(message);
    return r;
}

namespace {

using json = nlohmann::json;

const char* TransportErrorName(TransportError e) {
    switch (e) {
        case TransportError::HostnameNotFound:
            return "HostnameNotFound";
        case TransportError::ConnectionTimeout:
            return "ConnectionTimeout";
        case TransportError::ConnectionRefused:
            return "ConnectionRefused";
        default:
            return "SocketError";
    }
}

std::string Str(const json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> Strings(const json& j, const char* name) {
    std::vector<std::string> out;
    auto it = j.find(name);
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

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
    const std::optional<N> value = WholeNumberAs<N>(*it);
    if (!value) {
        if (why) *why = std::string(name) + " is not a whole number in range";
        return false;
    }
    out = *value;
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

PlayFabResult PlayFabClient::Interpret(const HttpResponse& response) {
    if (!response.transportOk) {
        return ClientSideError(
            static_cast<int>(response.transportError == TransportError::None ? TransportError::SocketError
                                                                             : response.transportError),
            TransportErrorName(response.transportError), response.error,
            response.status ? static_cast<int>(response.status) : 408);
    }
    // Nesting is checked before parsing: a deep answer would cost memory (and stack) out of
    // all proportion to its size.
    if (!JsonDepthAtMost(response.body, kMaxAnswerDepth)) {
        return ClientSideError(
            errors::kConnectionError, "InvalidAnswer",
            "the backend's answer is nested deeper than " + std::to_string(kMaxAnswerDepth) + " levels",
            static_cast<int>(response.status));
    }
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
    if (body.is_discarded() || !body.is_object()) {
        return ClientSideError(
            errors::kConnectionError, "InvalidAnswer",
            "the backend's answer is not JSON (HTTP " + std::to_string(response.status) + ")",
            static_cast<int>(response.status));
    }
    const auto codeIt = body.find("code");
    std::optional<int> bodyCode = codeIt != body.end() ? WholeNumberAs<int>(*codeIt) : std::nullopt;
    const int code = bodyCode ? *bodyCode : static_cast<int>(response.status);
    const auto errorCodeIt = body.find("errorCode");
    const std::optional<int> errorCode =
        errorCodeIt != body.end() ? WholeNumberAs<int>(*errorCodeIt) : std::nullopt;
    // An errorCode that is there but no usable number still marks the answer as an error.
    const bool hasErrorCode = errorCodeIt != body.end() && !errorCodeIt->is_null();
    if (hasErrorCode || code != 200 || response.status >= 300) {
        PlayFabResult r;
        r.error.httpCode = code != 200 ? code : static_cast<int>(response.status);
        r.error.errorCode = errorCode ? *errorCode : errors::kConnectionError;
        if (auto it = body.find("error"); it != body.end() && it->is_string())
            r.error.error = it->get<std::string>();
        if (r.error.error.empty()) r.error.error = "HTTP" + std::to_string(r.error.httpCode);
        if (auto it = body.find("errorMessage"); it != body.end() && it->is_string())
            r.error.errorMessage = it->get<std::string>();
        if (auto it = body.find("errorDetails"); it != body.end() && it->is_object())
            r.error.errorDetails = *it;
        if (auto it = body.find("retryAfterSeconds"); it != body.end() && it->is_number())
            r.error.retryAfterSeconds = it->get<double>();
        else if (response.retryAfterSeconds)
            r.error.retryAfterSeconds = *response.retryAfterSeconds;
        // A wait beyond the longest the game would sensibly hold a call back is no wait to
        // take literally; nor is a negative or non-finite one.
        if (!(r.error.retryAfterSeconds >= 0)) r.error.retryAfterSeconds = 0;
        r.error.retryAfterSeconds = std::min(r.error.retryAfterSeconds, kMaxRetryAfterSeconds);
        return r;
    }
    const auto dataIt = body.find("data");
    if (dataIt == body.end() || !dataIt->is_object()) {
        return ClientSideError(errors::kConnectionError, "InvalidAnswer", "the backend's answer has no data",
                               static_cast<int>(response.status));
    }
    PlayFabResult r;
    r.ok = true;
    r.data = *dataIt;
    return r;
}

bool FromJson(const json& j, LoginResult& out, std::string* why) {
    if (!Object(j, why)) return false;
    out.SessionTicket = Str(j, "SessionTicket");
    out.PlayFabId = Str(j, "PlayFabId");
    if (auto it = j.find("NewlyCreated"); it != j.end() && it->is_boolean())
        out.NewlyCreated = it->get<bool>();
    if (auto it = j.find("LastLoginTime"); it != j.end() && it->is_string())
        out.LastLoginTime = it->get<std::string>();
    auto token = j.find("EntityToken");
    if (token == j.end() || !token->is_object()) {
        if (why) *why = "the login result has no entity token";
        return false;
    }
    out.EntityToken.EntityToken = Str(*token, "EntityToken");
    out.EntityToken.TokenExpiration = Str(*token, "TokenExpiration");
    if (auto e = token->find("Entity"); e != token->end() && e->is_object())
        out.EntityToken.Entity = ReadEntity(*e);
    if (out.SessionTicket.empty() || out.EntityToken.EntityToken.empty() ||
        out.EntityToken.Entity.Id.empty()) {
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
        if (!record.is_object()) {
            if (why) *why = "the record of " + key + " is not an object";
            return false;
        }
        UserDataRecord r;
        if (auto v = record.find("Value"); v != record.end() && v->is_string())
            r.Value = v->get<std::string>();
        r.LastUpdated = Str(record, "LastUpdated");
        r.Permission = Str(record, "Permission");
        out.Data.emplace(key, std::move(r));
    }
    return true;
}

bool FromJson(const json& j, UpdateUserDataResult& out, std::string* why) {
    return Object(j, why) && Number(j, "DataVersion", out.DataVersion, why, false);
}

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
    if (!Object(j, why) || !Number(j, "ProfileVersion", out.ProfileVersion, why)) return false;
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

bool FromJson(const json& j, Empty&, std::string* why) {
    return Object(j, why);
}

}  // namespace pw::net
