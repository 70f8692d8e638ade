#include "online/PlayFabLogging.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "online/OnlineErrors.h"
#include "online/PlayFabLogin.h"
#include "online/PlayFabPlayerData.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "platform/net/PlayFabApi.h"
#include "platform/services/DeviceInfo.h"

namespace game {
namespace {

using ojson = nlohmann::ordered_json;

// A function-local static, built on the first call, so a message logged early finds the list
// ready.
std::vector<LogModel>& Logs() {
    static std::vector<LogModel> logs = [] {
        std::vector<LogModel> v;
        v.reserve(5);
        return v;
    }();
    return logs;
}

// Splits the time into whole seconds and a millisecond rest: 1700000000123 ms becomes 1700000000 s
// and 123, written as 2023-11-14T22:13:20.123Z. tm counts years from 1900 and months from 0, hence
// the two additions.
std::string UtcText(DateTime time) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis % 1000));
    return text;
}

ojson EntryJson(const LogModel& m) {
    ojson j;
    j[JsonTextForm::kTypeMember] = JsonTextForm::TypeTag("LogModel");
    j["Message"] = m.Message;
    j["StackTrace"] = m.StackTrace;
    j["Type"] = static_cast<int>(m.Type);
    j["LogTypeName"] = m.LogTypeName;
    j["AppVersion"] = m.AppVersion;
    j["CloudSave"] = m.CloudSave;
    j["Date"] = UtcText(m.Date);
    return j;
}

std::string Dump(const ojson& j) {
    // Indent -1 gives compact text on one line. Bytes that are not valid UTF-8 are replaced, since
    // the default handler would throw on a log message containing them.
    return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace

std::vector<LogModel>& PlayFabLogging::GetLogs() {
    return Logs();
}

void PlayFabLogging::SaveToLocalLog(const std::string& logString, const std::string& stackTrace,
                                    pw::LogKind type) {
    if (type != pw::LogKind::Error && type != pw::LogKind::Warning && type != pw::LogKind::Exception) return;
    const auto& client = pw::net::PlayFabApi::Instance().Client();
    LogModel m;
    m.Message = client.Redacted(logString);
    m.StackTrace = client.Redacted(stackTrace);
    m.Type = type;
    m.LogTypeName = pw::Log::KindName(type);
    m.AppVersion = pw::DeviceInfo::AppVersion();
    if (SaveGameController::GetSaveFile()) m.CloudSave = SaveGameController::GetCloudSaveName().value_or("");
    m.Date = std::chrono::system_clock::now();
    Logs().push_back(std::move(m));
}

// Measures the empty list first, then adds entries from the newest back. If the empty list takes
// 60 bytes, entries take 100 each and maxBytes is 261, the first two cost 100 and 101 and fit
// exactly, and a third stops the loop. An older, shorter entry is not tried after that, so the
// kept entries are consecutive.
std::string PlayFabLogging::ToText(const std::vector<LogModel>& logs, std::size_t maxBytes) {
    const std::string empty = Dump(JsonTextForm::MakeList("LogModel", ojson::array()));
    // Newest first until the next one would not fit; each entry costs its text and a comma.
    std::vector<std::string> kept;
    std::size_t size = empty.size();
    for (auto it = logs.rbegin(); it != logs.rend(); ++it) {
        std::string entry = Dump(EntryJson(*it));
        const std::size_t cost = entry.size() + (kept.empty() ? 0 : 1);
        if (size + cost > maxBytes) break;
        size += cost;
        kept.push_back(std::move(entry));
    }
    ojson values = ojson::array();
    // Walks kept backwards to restore the order of logs, as kept was filled newest first.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) values.push_back(ojson::parse(*it));
    return Dump(JsonTextForm::MakeList("LogModel", std::move(values)));
}

std::optional<std::vector<LogModel>> PlayFabLogging::FromText(const std::string& text, std::string* error) {
    // The false argument turns parse errors into a discarded value instead of an exception.
    const ojson parsed = ojson::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "the log list is not JSON text";
        return std::nullopt;
    }
    const ojson* values = JsonTextForm::ListValues(parsed, "LogModel", error);
    if (!values) return std::nullopt;
    std::vector<LogModel> out;
    for (const auto& e : *values) {
        if (!e.is_object()) {
            if (error) *error = "a log entry is not an object";
            return std::nullopt;
        }
        LogModel m;
        auto text = [&](const char* name, std::string& into) {
            // A member that is missing or not a string leaves the default in place, so such an
            // entry is still accepted.
            if (auto it = e.find(name); it != e.end() && it->is_string()) into = it->get<std::string>();
        };
        text("Message", m.Message);
        text("StackTrace", m.StackTrace);
        text("LogTypeName", m.LogTypeName);
        text("AppVersion", m.AppVersion);
        text("CloudSave", m.CloudSave);
        if (auto it = e.find("Type"); it != e.end() && it->is_number_integer()) {
            const int kind = it->get<int>();
            // Checked before the cast so that the enum stays in range; unlike a missing member, a
            // bad number rejects the whole list.
            if (kind < 0 || kind > static_cast<int>(pw::LogKind::Exception)) {
                if (error) *error = "a log entry has an unknown kind";
                return std::nullopt;
            }
            m.Type = static_cast<pw::LogKind>(kind);
        }
        std::string date;
        text("Date", date);
        if (auto parsedDate = ParseIso8601(date)) m.Date = *parsedDate;
        out.push_back(std::move(m));
    }
    return out;
}

pw::Task<bool> PlayFabLogging::LoadExistingLogFiles() {
    std::vector<std::string> keys;
    keys.emplace_back(defaultLogFileName);
    auto getPlayerTitleDataTask = PlayFabPlayerData::GetPlayerTitleData(std::move(keys));
    const auto data = co_await getPlayerTitleDataTask;
    auto it = data.find(defaultLogFileName);
    if (it != data.end()) {
        std::string error;
        auto stored = FromText(it->second, &error);
        if (!stored) throw std::runtime_error("the stored log list cannot be read: " + error);
        for (auto& m : *stored) Logs().push_back(std::move(m));
    } else {
        Logs() = std::vector<LogModel>();
        Logs().reserve(100);
    }
    // The count covers stored entries and those already recorded in this run: 20 stored plus 5 new
    // ones stay, one more empties the list.
    if (Logs().size() > kMaxStoredEntries) Logs().clear();
    co_return true;
}

pw::Task<bool> PlayFabLogging::SaveLog() {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    std::map<std::string, std::optional<std::string>> data;
    data[defaultLogFileName] = ToText(Logs());
    auto setPlayerTitleDataTask = PlayFabPlayerData::SetPlayerTitleData(std::move(data));
    co_return co_await setPlayerTitleDataTask;
}

void PlayFabLogging::ResetForTests() {
    Logs().clear();
}

}  // namespace game
