#pragma once
// The game's local notifications on the desktop. The one pending reminder is kept in the data
// folder ("reminder.json"); on Linux it is also handed to the user's session as a transient
// systemd user timer that runs notify-send when it is due, so it appears even when the game is
// not running. Programs are started directly with their arguments (fork and exec, no shell).
// Where the session has no user service manager or no notify-send, nothing is handed over and
// that is logged once per run; the record in the data folder is kept either way.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pw {

// Starts helper programs. Tests replace it so that no real timer is ever scheduled.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Runs argv[0] (looked up in PATH) with the rest as its arguments and waits for it. Its exit
    // status, or -1 when it could not be started.
    virtual int Run(const std::vector<std::string>& argv) = 0;
    // An executable of that name is on PATH.
    virtual bool Exists(const std::string& program) = 0;
};

struct LocalNotification {
    std::string title;
    std::string body;
    std::string smallIcon;  // icon resource names
    std::string largeIcon;
    std::chrono::system_clock::time_point fireTime;
    // Name of the session's timer unit that shows it; empty when it was not handed over.
    std::string sessionUnit;
};

class LocalNotifications {
public:
    // Cancels the pending reminder: stops its session timer and removes the record.
    static void CancelAll();
    // Records `n` as the pending reminder (replacing any) and hands it to the session. False when
    // the session could not take it; the record is written all the same.
    static bool Schedule(const LocalNotification& n);
    // The pending reminder of the data folder, if any (also one that is already due).
    static std::optional<LocalNotification> Pending();

    // nullptr restores the launcher that runs real programs.
    static void SetLauncher(std::shared_ptr<ProcessLauncher> launcher);
    // Off: reminders are only recorded, never handed to the session (headless runs, every test
    // program unless a test turns it on with a recording launcher).
    static void SetHandOverEnabled(bool enabled);
    // Forgets that the session was found without a timer service (and that it was logged).
    static void ResetForTests();

    static constexpr const char* kFileName = "reminder.json";
    static constexpr const char* kUnitPrefix = "pebblewick-reminder-";
};

}  // namespace pw
