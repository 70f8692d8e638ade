#include "platform/services/Settings.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

// Used only in the error text; IsValidSavePassword does the checking, so the two must change
// together.
constexpr const char* kPasswordRule = "66 characters of A-Z, a-z, 0-9, '-' and '_'";

// Ties a setting's name to its member, so that one table serves both the lookup by name and
// Describe. A new string setting needs a row here to be configurable.
struct StringField {
    const char* name;
    std::string Settings::*member;
};

// savePassword is handled on its own: it is validated per layer and never echoed.
const StringField kStringFields[] = {
    {"titleId", &Settings::titleId},           {"supportEmail", &Settings::supportEmail},
    {"privacyUrl", &Settings::privacyUrl},     {"adNetworkPrivacyUrl", &Settings::adNetworkPrivacyUrl},
    {"communityUrl", &Settings::communityUrl}, {"fontPath", &Settings::fontPath},
    {"fontBoldPath", &Settings::fontBoldPath}, {"backendUrl", &Settings::backendUrl},
    {"storePageUrl", &Settings::storePageUrl}, {"reminderService", &Settings::reminderService},
};

// An empty slot means that nothing has been loaded or set yet, which is what makes Current load.
std::optional<Settings>& CurrentSlot() {
    static std::optional<Settings> current;
    return current;
}

// The pointer leads into s, so writing through it changes the setting. Null means the name is not
// a string setting, and callers then report it as unknown.
std::string* FindStringField(Settings& s, const std::string& name) {
    for (const auto& field : kStringFields) {
        if (name == field.name) return &(s.*field.member);
    }
    return nullptr;
}

// A layer's password replaces the one below only when valid; an empty one sets nothing.
void ApplyPassword(Settings& s, const std::string& candidate, const std::string& source) {
    if (candidate.empty()) return;
    if (Settings::IsValidSavePassword(candidate)) {
        s.savePassword = candidate;
        return;
    }
    // Only the source and the length are logged, never the candidate, since a mistyped password
    // may be close to the real one.
    Log::Error("savePassword from " + source + " is invalid (must be " + kPasswordRule + ", got " +
               std::to_string(candidate.size()) + " characters); ignoring it");
}

struct TimeoutField {
    const char* name;
    int Settings::*member;
};
const TimeoutField kTimeoutFields[] = {
    {"httpTimeoutSeconds", &Settings::httpTimeoutSeconds},
    {"httpConnectTimeoutSeconds", &Settings::httpConnectTimeoutSeconds},
};

const TimeoutField* FindTimeoutField(const std::string& name) {
    for (const auto& field : kTimeoutFields)
        if (name == field.name) return &field;
    return nullptr;
}

// The value arrives as long long so that the range is checked before narrowing: 4294967297 would
// become 1 as a 32-bit int, but is rejected here for being above 600.
void ApplyTimeout(Settings& s, const TimeoutField& field, long long value, const std::string& source) {
    if (value < 1 || value > Settings::kMaxHttpTimeoutSeconds) {
        Log::Error(std::string(field.name) + " from " + source + " must be between 1 and " +
                   std::to_string(Settings::kMaxHttpTimeoutSeconds) + "; ignoring it");
        return;
    }
    s.*field.member = static_cast<int>(value);
}

void ApplyClockOffset(Settings& s, double value, const std::string& source) {
    // A century either way is far past any real use and keeps the time arithmetic in range.
    constexpr double kLimit = 100.0 * 366.0 * 86400.0;
    if (!std::isfinite(value) || value < -kLimit || value > kLimit) {
        Log::Error("clockOffsetSeconds from " + source +
                   " must be a number of seconds within a century; ignoring it");
        return;
    }
    s.clockOffsetSeconds = value;
}

void ApplyConfigFile(Settings& s, const std::filesystem::path& file) {
    std::string error;
    const auto text = AtomicFile::Read(file, &error, 1u << 20);
    if (!text) return;  // no config file: build defaults stand
    const std::string source = "config file " + file.string();
    const nlohmann::json config = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (config.is_discarded() || !config.is_object()) {
        Log::Error(source + " is not a JSON object; ignoring it");
        return;
    }
    struct stat st {};
    if (config.contains("savePassword") && ::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        if (!Paths::ReadOnly() && ::chmod(file.c_str(), st.st_mode & 0700) == 0) {
            Log::Warning(source + " holds savePassword and was readable by others; made it owner-only");
        } else {
            Log::Warning(source +
                         " holds savePassword and is readable by others; make it owner-only (chmod 600)");
        }
    }
    for (const auto& [name, value] : config.items()) {
        if (name == "savePassword") {
            if (value.is_string()) {
                ApplyPassword(s, value.get<std::string>(), source);
            } else {
                Log::Error("savePassword in " + source + " must be a string; ignoring it");
            }
        } else if (const TimeoutField* timeout = FindTimeoutField(name)) {
            if (value.is_number_integer()) {
                ApplyTimeout(s, *timeout, value.get<long long>(), source);
            } else {
                Log::Error(name + " in " + source + " must be an integer; ignoring it");
            }
        } else if (name == "clockOffsetSeconds") {
            if (value.is_number()) {
                ApplyClockOffset(s, value.get<double>(), source);
            } else {
                Log::Error("clockOffsetSeconds in " + source + " must be a number; ignoring it");
            }
        } else if (std::string* field = FindStringField(s, name)) {
            if (value.is_string()) {
                *field = value.get<std::string>();
            } else {
                Log::Error(name + " in " + source + " must be a string; ignoring it");
            }
        } else {
            Log::Warning("unknown setting \"" + name + "\" in " + source + " ignored");
        }
    }
}

// Runs after the config file, so its valid values win. Values are text here, so numbers are parsed
// first and then pass the same range checks as those from the file. An empty value clears a string
// setting, but leaves savePassword untouched.
void ApplyOverrides(Settings& s, const std::map<std::string, std::string>& overrides) {
    const std::string source = "the command line";
    for (const auto& [name, value] : overrides) {
        if (name == "savePassword") {
            ApplyPassword(s, value, source);
        } else if (const TimeoutField* timeout = FindTimeoutField(name)) {
            long long seconds = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // Parsing must use up the whole text: "10s" stops at the s and is refused, as are an
            // empty value and a number that overflows.
            if (ec != std::errc() || end != value.data() + value.size()) {
                Log::Error(name + " from " + source + " is not a whole number; ignoring it");
            } else {
                ApplyTimeout(s, *timeout, seconds, source);
            }
        } else if (name == "clockOffsetSeconds") {
            double seconds = 0.0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // from_chars also accepts "inf" and "nan"; ApplyClockOffset turns those away.
            if (ec != std::errc() || end != value.data() + value.size()) {
                Log::Error("clockOffsetSeconds from " + source + " is not a number; ignoring it");
            } else {
                ApplyClockOffset(s, seconds, source);
            }
        } else if (std::string* field = FindStringField(s, name)) {
            *field = value;
        } else {
            Log::Warning("unknown setting \"" + name + "\" on " + source + " ignored");
        }
    }
}

std::string GeneratePassword() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // The array also holds the terminating zero, hence the minus one. As 256 is 4 times 64, each
    // character comes from exactly four byte values; byte 200, for example, gives 200 & 63 = 8,
    // the letter I.
    static_assert(sizeof kAlphabet - 1 == 64, "one random byte picks one character without bias");
    unsigned char random[Settings::kSavePasswordLength];
    // An empty result means failure, so callers must not take it for a key.
    if (RAND_bytes(random, sizeof random) != 1) return {};
    std::string password;
    for (unsigned char byte : random) password += kAlphabet[byte & 63];
    // A plain memset on a buffer about to go out of scope could be optimized away.
    OPENSSL_cleanse(random, sizeof random);
    return password;
}

// StoreNewKey ends the key with a newline, which has to go before the exact length check. Leading
// blanks are kept and make the key invalid.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Writes the new key owner-only, and publishes it with link() so that a key another run
// stored meanwhile is never replaced. Returns 0 or the errno of the failure.
int StoreNewKey(const std::filesystem::path& file, const std::string& password) {
    auto staging = file;
    staging += ".new-" + std::to_string(::getpid());
    // Created afresh, never through whatever (a symlink, a leftover) is at the staging name.
    ::unlink(staging.c_str());
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    const std::string line = password + "\n";
    int err = 0;
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || ::fsync(fd) != 0) {
        err = errno != 0 ? errno : EIO;
    }
    if (::close(fd) != 0 && err == 0) err = errno;
#ifdef PEBBLEWICK_WEB
    // The browser's file system has no hard links. A page is the only writer of its files
    // (another tab has its own copy until IndexedDB is synced), so a check before the rename
    // keeps an existing key just as link() does.
    struct stat existing {};
    if (err == 0 && ::stat(file.c_str(), &existing) == 0) err = EEXIST;
    if (err == 0 && ::rename(staging.c_str(), file.c_str()) != 0) err = errno;
#else
    if (err == 0 && ::link(staging.c_str(), file.c_str()) != 0) err = errno;
#endif
    ::unlink(staging.c_str());
    if (err == 0) AtomicFile::SyncDirectory(file.parent_path());
    return err;
}

// A valid key read from `file`, or empty. A key readable by others is made owner-only.
std::string ReadKeyFile(const std::filesystem::path& file, bool* invalid) {
    std::string error;
    auto stored = AtomicFile::Read(file, &error, 4096);
    if (!stored) {
        // Present but unreadable (a directory, an oversize file, no permission): as invalid as a
        // file holding no key, so that it is set aside and the copy's key takes its place.
        std::error_code ec;
        if (invalid &&
            std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found &&
            !ec) {
            *invalid = true;
        }
        return {};
    }
    std::string password = Trimmed(std::move(*stored));
    if (!Settings::IsValidSavePassword(password)) {
        if (invalid) *invalid = true;
        return {};
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        if (!Paths::ReadOnly() && ::chmod(file.c_str(), 0600) == 0) {
            Log::Warning("save key file " + file.string() + " was readable by others; made it owner-only");
        } else {
            Log::Warning("save key file " + file.string() +
                         " is readable by others; make it owner-only (chmod 600)");
        }
    }
    return password;
}

struct InstallationKeys {
    std::string password;            // the key file's (made when there was none)
    std::vector<std::string> other;  // a differing copy
};

// The per-installation password: read back from the key file (or its copy), or generated and
// stored in both. `create` false only reads.
InstallationKeys InstallationPassword(bool create) {
    InstallationKeys keys;
    const auto dir = Paths::ConfigDir();
    const auto file = dir / Settings::kSaveKeyFileName;
    const auto copy = dir / Settings::kSaveKeyBackupFileName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool invalid = false;
        std::string password = ReadKeyFile(file, &invalid);
        bool copyInvalid = false;
        const std::string copied = ReadKeyFile(copy, &copyInvalid);
        if (!create) {
            keys.password = !password.empty() ? password : copied;
            if (!copied.empty() && copied != keys.password) keys.other.push_back(copied);
            return keys;
        }
        if (invalid) {
            // Keep the unusable key file for inspection.
            std::string moveError;
            const auto moved = AtomicFile::MoveAside(file, &moveError);
            Log::Error("save key file " + file.string() + " does not hold a valid key; " +
                       (moved ? "kept it as " + moved->string() : "could not move it aside: " + moveError));
            if (!moved) {
                // It cannot be replaced, but the copy still opens the saves.
                if (!copied.empty()) {
                    keys.password = copied;
                    return keys;
                }
                break;
            }
        }
        if (password.empty() && !copied.empty()) {
            // The key file is gone but its copy is not: put the key back.
            const int err = StoreNewKey(file, copied);
            if (err == 0) {
                Log::Warning("save key file " + file.string() +
                             " was missing or unusable; restored it from " + copy.string());
            } else if (err == EEXIST) {
                continue;  // another run stored a key meanwhile: read that one
            }
            password = copied;
        }
        if (!password.empty()) {
            if (copied.empty()) {
                if (copyInvalid) {
                    std::string moveError;
                    AtomicFile::MoveAside(copy, &moveError);
                }
                const int err = StoreNewKey(copy, password);
                if (err != 0 && err != EEXIST) {
                    Log::Warning("cannot keep a copy of the save key in " + copy.string() + ": " +
                                 std::strerror(err));
                }
            } else if (copied != password) {
                // Two different keys: both are kept, and saves written under either still open.
                keys.other.push_back(copied);
            }
            keys.password = password;
            return keys;
        }
        const std::string fresh = GeneratePassword();
        if (fresh.empty()) {
            Log::Error("cannot generate a save key: no random bytes");
            return keys;
        }
        const int err = StoreNewKey(file, fresh);
        if (err == 0) {
            const int copyErr = StoreNewKey(copy, fresh);
            if (copyErr != 0) {
                Log::Warning("cannot keep a copy of the save key in " + copy.string() + ": " +
                             std::strerror(copyErr));
            }
            keys.password = fresh;
            return keys;
        }
        if (err != EEXIST) {
            Log::Error("cannot store the save key in " + file.string() + ": " + std::strerror(err) +
                       "; saves of this run will not be readable later");
            keys.password = fresh;
            return keys;
        }
        // Another run created the key first: read that one.
    }
    keys.password = GeneratePassword();
    return keys;
}

}  // namespace

bool Settings::IsValidSavePassword(const std::string& password) {
    if (password.size() != kSavePasswordLength) return false;
    for (unsigned char c : password) {
        // Spelled-out ranges keep the result independent of the locale, unlike isalnum.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Fields not set here, such as the timeouts and reminderService, keep their initializers from the
// struct.
Settings Settings::BuildDefaults() {
    Settings s;
    s.titleId = build::kTitleId;
    s.savePassword = build::kSavePassword;
    s.supportEmail = build::kSupportEmail;
    s.privacyUrl = build::kPrivacyUrl;
    s.adNetworkPrivacyUrl = build::kAdNetworkPrivacyUrl;
    s.communityUrl = build::kCommunityUrl;
    s.storePageUrl = build::kStorePageUrl;
    s.fontPath = build::kFontPath;
    s.fontBoldPath = build::kFontBoldPath;
    s.backendUrl = build::kBackendUrl;
    return s;
}

Settings Settings::Load(const std::map<std::string, std::string>& commandLineOverrides) {
    Settings s = BuildDefaults();
    // The built password is taken out and applied again so that it passes the same check as the
    // others; an invalid one leaves the field empty.
    const std::string built = std::exchange(s.savePassword, std::string());
    ApplyPassword(s, built, "the build settings");
    ApplyConfigFile(s, Paths::ConfigDir() / kConfigFileName);
    ApplyOverrides(s, commandLineOverrides);
    const bool create = !Paths::ReadOnly();
    if (s.savePassword.empty()) {
        InstallationKeys keys = InstallationPassword(create);
        s.savePassword = std::move(keys.password);
        s.otherSavePasswords = std::move(keys.other);
    } else {
        // A configured password: a save written under the installation key before (or while a
        // typo made the configured one invalid) must still open.
        InstallationKeys keys = InstallationPassword(/*create=*/false);
        // The key file's password goes in front so that it stays ahead of the copy. With P
        // configured, key file A and copy B the list becomes A, B; if A equals P, only B remains.
        // Empty entries are dropped below.
        keys.other.insert(keys.other.begin(), keys.password);
        for (auto& key : keys.other) {
            if (!key.empty() && key != s.savePassword) s.otherSavePasswords.push_back(std::move(key));
        }
    }
    return s;
}

const Settings& Settings::Current() {
    auto& slot = CurrentSlot();
    if (!slot) {
        slot = Load({});
        Clock::SetOffset(std::chrono::duration<double>(slot->clockOffsetSeconds));
    }
    return *slot;
}

void Settings::SetCurrent(Settings s) {
    // The offset is read before s is moved from. The new value is assigned into the same slot, so
    // references handed out by Current show the new settings.
    Clock::SetOffset(std::chrono::duration<double>(s.clockOffsetSeconds));
    CurrentSlot() = std::move(s);
}

std::string Settings::Describe() const {
    std::string text;
    for (const auto& field : kStringFields) {
        text += std::string(field.name) + "=" + this->*field.member + "\n";
    }
    // Tells only whether a password is set; otherSavePasswords is left out of the text.
    text += "savePassword=" + std::string(savePassword.empty() ? "(none)" : "(set, hidden)") + "\n";
    for (const auto& field : kTimeoutFields)
        text += std::string(field.name) + "=" + std::to_string(this->*field.member) + "\n";
    text += "clockOffsetSeconds=" + std::to_string(clockOffsetSeconds) + "\n";
    return text;
}

}  // namespace pw
