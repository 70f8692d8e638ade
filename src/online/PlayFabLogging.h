#pragma once
// The error log kept on the backend: the error, warning and exception messages of a run,
// collected in a list and uploaded under the player-data key "Log File" with every cloud save.
#include <string>
#include <vector>

#include "persistence/DateTime.h"
#include "platform/engine/Task.h"
#include "platform/services/Log.h"

namespace game {

struct LogModel {
    std::string Message;
    std::string StackTrace;
    pw::LogKind Type = pw::LogKind::Error;
    std::string LogTypeName;  // "Error", "Warning" or "Exception"
    std::string AppVersion;
    std::string CloudSave;  // the running game's slot, or empty
    DateTime Date{};        // when recorded; written in UTC
};

class PlayFabLogging {
public:
    PlayFabLogging() = delete;

    static constexpr const char* defaultLogFileName = "Log File";
    // A stored list longer than this is emptied at start.
    static constexpr std::size_t kMaxStoredEntries = 25;
    // The backend's limit on one player-data value; the uploaded list is cut to fit.
    static constexpr std::size_t kMaxUploadBytes = 300000;

    // The engine's log receiver: records errors, warnings and exceptions, ignores the rest.
    static void SaveToLocalLog(const std::string& logString, const std::string& stackTrace, pw::LogKind type);
    // Appends the stored list (or starts a new one when there is none), then empties the
    // list when it holds more than kMaxStoredEntries. An unreadable stored list raises an
    // error. Needs a sign-in.
    static pw::Task<bool> LoadExistingLogFiles();
    // Uploads the list without waiting; fails at once (task error) when not signed in.
    static pw::Task<bool> SaveLog();

    static std::vector<LogModel>& GetLogs();
    // The JSON text form of `logs`, cut to the newest entries that fit `maxBytes`.
    static std::string ToText(const std::vector<LogModel>& logs, std::size_t maxBytes = kMaxUploadBytes);
    // nullopt with *error set when the text is not a log list.
    static std::optional<std::vector<LogModel>> FromText(const std::string& text, std::string* error);

    static void ResetForTests();
};

}  // namespace game
