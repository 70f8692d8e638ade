#pragma once
// The engine's log: every message goes to stderr (unless silenced) and to each registered
// receiver, e.g. the backend error log. Errors, exceptions and failed assertions carry a
// stack trace of the caller; other kinds pass an empty trace.
#include <functional>
#include <string>

namespace pw {

enum class LogKind { Error, Assert, Warning, Log, Exception };

using LogReceiver = std::function<void(const std::string& text, const std::string& stackTrace, LogKind kind)>;

class Log {
public:
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Exception(const std::string& text);
    static void Assert(const std::string& text);
    static void Write(LogKind kind, const std::string& text);

    // Receivers are called in registration order. A message logged from inside a receiver
    // is echoed to stderr but not handed to the receivers again, so a receiver that logs
    // cannot recurse. Returns an id for RemoveReceiver (ids are never reused).
    static int AddReceiver(LogReceiver receiver);
    static void RemoveReceiver(int id);
    static void RemoveAllReceivers();

    // Headless runs and tests switch the stderr echo off; receivers still get everything.
    static void SetEchoToStderr(bool echo);
    static bool EchoToStderr();

    // "Error", "Assert", "Warning", "Log", "Exception".
    static const char* KindName(LogKind kind);
};

}  // namespace pw
