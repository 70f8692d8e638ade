#include "platform/services/LocalNotifications.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

class SystemLauncher final : public ProcessLauncher {
public:
    int Run(const std::vector<std::string>& args) override {
        if (args.empty()) return -1;
        // Built before fork() because allocating memory in the child is not async-signal-safe. The
        // pointers borrow from args, which outlives the call, and execvp needs the closing null.
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child < 0) return -1;
        if (child == 0) {
            // Only async-signal-safe calls from here on: the game may run other threads.
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, 0);
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        // A signal can interrupt the wait; trying again then keeps the child from being left
        // unreaped.
        while (::waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) return -1;
        }
        if (!WIFEXITED(status)) return -1;
        const int code = WEXITSTATUS(status);
        // The child exits with 127 when execvp fails, so that code is reported as "could not be
        // started". A program that itself exits with 127 looks the same.
        return code == 127 ? -1 : code;
    }

    bool Exists(const std::string& program) override {
        const char* path = std::getenv("PATH");
        // Only bare names are looked up; a name with a slash would bypass PATH.
        if (!path || program.empty() || program.find('/') != std::string::npos) return false;
        std::string dirs(path);
        std::size_t start = 0;
        while (start <= dirs.size()) {
            // When no colon is left, find() gives npos and min() clamps it to the end. For
            // "/usr/bin:/bin" the pieces are 0 to 8 and 9 to 13; start then becomes 14, past the
            // size of 13, and the loop ends.
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::string dir = dirs.substr(start, end - start);
            // Empty entries are skipped, so the current directory is not searched on their
            // account.
            if (!dir.empty()) {
                const std::string file = dir + "/" + program;
                struct stat st {};
                if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    ::access(file.c_str(), X_OK) == 0)
                    return true;
            }
            start = end + 1;
        }
        return false;
    }
};

struct State {
    std::shared_ptr<ProcessLauncher> launcher = std::make_shared<SystemLauncher>();
    bool handOver = true;
    bool sessionUnavailable = false;  // found out (and logged) in this run
    unsigned counter = 0;             // keeps unit names of one second apart
};

State& S() {
    static State s;
    return s;
}

std::filesystem::path RecordPath() {
    return Paths::DataDir() / LocalNotifications::kFileName;
}

// Two games with different data folders keep apart reminders.
std::string FolderTag() {
    std::uint32_t h = 2166136261u;
    // A 32-bit FNV-1a hash of the folder's path. Unsigned arithmetic wraps, so the result is the
    // same on each run, and it fills eight hex digits plus the terminator in buf.
    for (unsigned char c : Paths::DataDir().string()) h = (h ^ c) * 16777619u;
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", h);
    return buf;
}

// The icon resources of the game, as freedesktop icon names.
std::string DesktopIcon(const std::string& resource) {
    if (resource == "ic_stat_em_default") return "applications-games";
    return {};
}

std::int64_t UnixSeconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

void SessionUnavailable(const std::string& why) {
    State& s = S();
    // Only the first reason is logged; later reminders are recorded without another attempt.
    if (s.sessionUnavailable) return;
    s.sessionUnavailable = true;
    Log::Warning("Reminders will not appear while the game is closed: " + why);
}

// The session's timer unit, or empty when the session cannot take it.
std::string HandToSession(const LocalNotification& n) {
    State& s = S();
    if (!s.handOver || s.sessionUnavailable) return {};
    if (!s.launcher->Exists("systemd-run")) {
        SessionUnavailable("systemd-run was not found");
        return {};
    }
    if (!s.launcher->Exists("notify-send")) {
        SessionUnavailable("notify-send was not found (Debian package libnotify-bin)");
        return {};
    }
    const auto now = std::chrono::system_clock::now();
    const double wait = std::chrono::duration<double>(n.fireTime - now).count();
    const long long seconds = std::max(1LL, static_cast<long long>(std::ceil(wait)));
    std::string unit = std::string(LocalNotifications::kUnitPrefix) + FolderTag() + "-" +
                       std::to_string(UnixSeconds(now)) + "-" + std::to_string(s.counter++);
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--unit=" + unit,
                                     "--on-active=" + std::to_string(seconds) + "s",
                                     "--timer-property=AccuracySec=1s",
                                     "--",
                                     "notify-send",
                                     "--app-name=Pebblewick"};
    const std::string icon = DesktopIcon(n.largeIcon.empty() ? n.smallIcon : n.largeIcon);
    if (!icon.empty()) argv.push_back("--icon=" + icon);
    argv.push_back("--");
    argv.push_back(n.title);
    argv.push_back(n.body);
    const int status = s.launcher->Run(argv);
    if (status != 0) {
        SessionUnavailable(
            "the session has no user timer service (systemd-run --user " +
            (status < 0 ? std::string("could not run") : "exited with " + std::to_string(status)) + ")");
        return {};
    }
    return unit;
}

bool WriteRecord(const LocalNotification& n) {
    nlohmann::json j = {{"title", n.title},
                        {"body", n.body},
                        {"smallIcon", n.smallIcon},
                        {"largeIcon", n.largeIcon},
                        {"fireTime", UnixSeconds(n.fireTime)},
                        {"sessionUnit", n.sessionUnit}};
    std::string error;
    if (!Paths::EnsureDirectory(Paths::DataDir())) return false;
    if (!AtomicFile::Write(RecordPath(), j.dump(2), {}, &error)) {
        Log::Warning("Cannot keep the pending reminder: " + error);
        return false;
    }
    return true;
}

}  // namespace

std::optional<LocalNotification> LocalNotifications::Pending() {
    std::error_code ec;
    if (!std::filesystem::exists(RecordPath(), ec)) return std::nullopt;
    std::string error;
    const std::optional<std::string> text = AtomicFile::Read(RecordPath(), &error, 64 * 1024);
    if (!text) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    // Text that does not parse comes back as a discarded value, which is not an object either, so
    // this one test covers both cases.
    if (!j.is_object()) return std::nullopt;
    LocalNotification n;
    // value() supplies the default for a missing key but throws when the key holds a type that
    // cannot be converted, such as a number for the title.
    try {
        n.title = j.value("title", "");
        n.body = j.value("body", "");
        n.smallIcon = j.value("smallIcon", "");
        n.largeIcon = j.value("largeIcon", "");
        n.fireTime = std::chrono::system_clock::time_point(std::chrono::seconds(j.value("fireTime", 0LL)));
        n.sessionUnit = j.value("sessionUnit", "");
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // a damaged record is treated as no reminder
    }
    return n;
}

void LocalNotifications::CancelAll() {
    const std::optional<LocalNotification> pending = Pending();
    // Only units of our own name are ever stopped, whatever the record says.
    if (pending && pending->sessionUnit.starts_with(kUnitPrefix) &&
        pending->sessionUnit.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") ==
            std::string::npos) {
        // Fails harmlessly when the reminder has already been shown.
        S().launcher->Run({"systemctl", "--user", "--quiet", "stop", pending->sessionUnit + ".timer"});
    }
    // The error_code overload does not throw for file system errors, so having no record to remove
    // is fine.
    std::error_code ec;
    std::filesystem::remove(RecordPath(), ec);
}

bool LocalNotifications::Schedule(const LocalNotification& n) {
    // Must come first: the old unit's name is known only from the record that is overwritten
    // below.
    CancelAll();  // one pending reminder, always the latest
    LocalNotification record = n;
    record.sessionUnit = HandToSession(n);
    // Written after the hand-over because the record has to carry the unit name, which stays empty
    // when the session took nothing.
    WriteRecord(record);
    return !record.sessionUnit.empty();
}

void LocalNotifications::SetLauncher(std::shared_ptr<ProcessLauncher> launcher) {
    S().launcher = launcher ? std::move(launcher) : std::make_shared<SystemLauncher>();
}

void LocalNotifications::SetHandOverEnabled(bool enabled) {
    S().handOver = enabled;
}

void LocalNotifications::ResetForTests() {
    // Lets the next Schedule() try the session again. The launcher and the hand-over switch keep
    // their values.
    S().sessionUnavailable = false;
    S().counter = 0;
}

}  // namespace pw
