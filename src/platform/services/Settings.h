#pragma once
// Run-time settings: build defaults (CMake cache variables, BuildSettings.h), overlaid by
// ConfigDir()/config.json (same field names), overlaid by the command line.
//
// The save password has no default in the source tree. When no layer sets a valid one, a
// random password is generated once per installation and kept in ConfigDir()/save-key
// (mode 0600) with a copy in save-key.bak, so saves stay readable across runs and rebuilds.
// Every other password the game knows (the key file's when a password is configured, a
// differing key-file copy) is kept in otherSavePasswords, so a save written under it can
// still be opened. Passwords never go to the log; Describe() masks them.
//
// In a read-only run (Paths::ReadOnly()) nothing is created or changed: no key is made, no
// permission repaired.
#include <map>
#include <string>
#include <vector>

namespace pw {

struct Settings {
    std::string titleId;
    std::string savePassword;
    // Other valid passwords found (key file, its copy), tried when savePassword cannot open a
    // save; never used to write.
    std::vector<std::string> otherSavePasswords;
    std::string supportEmail;
    std::string privacyUrl;
    std::string adNetworkPrivacyUrl;
    std::string communityUrl;
    std::string storePageUrl;  // where a review request leads
    // "systemd": reminders are handed to the user's session as timers; "none": only recorded.
    std::string reminderService = "systemd";
    std::string fontPath;
    std::string fontBoldPath;
    // Empty: https://{titleId}.playfabapi.com.
    std::string backendUrl;
    // Backend requests: whole request, and the connection alone.
    int httpTimeoutSeconds = 10;
    int httpConnectTimeoutSeconds = 5;
    // Added to the system clock for the game's "now" (pw::Clock): a run that starts an hour later
    // without touching the machine's clock. Seconds, may be negative; SetCurrent applies it.
    double clockOffsetSeconds = 0.0;

    // The settings of this run; loaded with no overrides on first use unless SetCurrent()
    // came first.
    static const Settings& Current();
    static void SetCurrent(Settings s);

    // Keys of commandLineOverrides are the field names above. Unknown keys and invalid values
    // are reported in the log (never with the password) and ignored.
    static Settings Load(const std::map<std::string, std::string>& commandLineOverrides);
    // The build defaults alone (savePassword as built, possibly empty).
    static Settings BuildDefaults();

    // Every field, one "name=value" per line, the password masked.
    std::string Describe() const;

    // 66 characters of A-Z, a-z, 0-9, '-' and '_'.
    static bool IsValidSavePassword(const std::string& password);

    static constexpr std::size_t kSavePasswordLength = 66;
    static constexpr int kMaxHttpTimeoutSeconds = 600;
    static constexpr const char* kConfigFileName = "config.json";
    static constexpr const char* kSaveKeyFileName = "save-key";
    static constexpr const char* kSaveKeyBackupFileName = "save-key.bak";
};

}  // namespace pw
