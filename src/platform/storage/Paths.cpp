/*
 * Works out the data and config folders from overrides, then environment variables, then the home
 * folder, and creates them unless the run is read-only. The overrides and the switch live in one
 * mutex-guarded PathState, and each setter raises its generation number so that callers can notice
 * a remembered path may be stale.
 */
#include "platform/storage/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/services/Log.h"

namespace pw {
namespace {

constexpr const char* kAppFolder = "pebblewick";

struct PathState {
    std::mutex mutex;
    std::filesystem::path dataOverride;
    std::filesystem::path configOverride;
    bool readOnly = false;
    // Starts at 1 so that a caller whose remembered value starts at 0 sees a difference on its
    // first check.
    std::uint64_t generation = 1;
};

PathState& State() {
    static PathState state;
    return state;
}

std::filesystem::path HomeDir() {
    // A relative HOME is ignored like a missing one; the user database comes next, and the
    // temporary folder is the last resort.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return std::filesystem::temp_directory_path();
}

// XDG base directories must be absolute; a relative value is ignored.
std::filesystem::path XdgDir(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return std::filesystem::path(value) / kAppFolder;
    return HomeDir() / fallbackBelowHome / kAppFolder;
}

}  // namespace

bool Paths::EnsureDirectory(const std::filesystem::path& path) {
    std::filesystem::path current;
    // Works from the root down: for /a/b/c it tries /a, /a/b and /a/b/c. EEXIST is the usual
    // answer for parents.
    for (const auto& part : path.lexically_normal()) {
        current /= part;
        if (current == current.root_path()) continue;
        if (::mkdir(current.c_str(), 0700) == 0) continue;
        if (errno == EEXIST) {
            // stat() follows symbolic links, so a link to a folder is accepted, while a plain file
            // of that name ends in the error below.
            struct stat st {};
            if (::stat(current.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        }
        Log::Error("cannot create folder " + current.string() + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

std::filesystem::path Paths::DataDir() {
    std::filesystem::path dir;
    {
        // The lock covers only the copy. ReadOnly() below takes the same non-recursive mutex and
        // would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(State().mutex);
        dir = State().dataOverride;
    }
    if (dir.empty()) dir = XdgDir("XDG_DATA_HOME", ".local/share");
    if (!ReadOnly()) EnsureDirectory(dir);
    return dir;
}

std::filesystem::path Paths::ConfigDir() {
    std::filesystem::path dir;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        dir = State().configOverride.empty() ? State().dataOverride : State().configOverride;
    }
    if (dir.empty()) dir = XdgDir("XDG_CONFIG_HOME", ".config");
    if (!ReadOnly()) EnsureDirectory(dir);
    return dir;
}

void Paths::SetDataDir(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Made absolute now, so a later change of working directory does not move the folder. An empty
    // path is stored as it is, because empty means no override.
    State().dataOverride = path.empty() ? path : std::filesystem::absolute(path);
    ++State().generation;
}

void Paths::SetConfigDir(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().configOverride = path.empty() ? path : std::filesystem::absolute(path);
    ++State().generation;
}

void Paths::SetReadOnly(bool readOnly) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().readOnly = readOnly;
    ++State().generation;
}

bool Paths::ReadOnly() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().readOnly;
}

void Paths::ResetForTests() {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().dataOverride.clear();
    State().configOverride.clear();
    State().readOnly = false;
    ++State().generation;
}

std::uint64_t Paths::DataDirGeneration() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().generation;
}

}  // namespace pw
