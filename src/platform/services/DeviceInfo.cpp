#include "platform/services/DeviceInfo.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include "BuildSettings.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

// Salting keeps the id specific to this game: the same machine gives other apps other ids,
// and the machine id cannot be looked up from ours.
constexpr const char* kIdSalt = "pebblewick.device-id.v1:";

struct DeviceState {
    std::mutex mutex;
    std::string machineId;  // the machine-derived id, once computed
    std::vector<std::filesystem::path> sources;
    bool customSources = false;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string Trim(std::string s) {
    // The unsigned char parameter matters: std::isspace is undefined for negative values, which a
    // plain char above 127 can be.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    while (!s.empty() && !notSpace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && !notSpace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

// An unreadable file and a blank first line both give an empty string, so callers need only one
// check to move on to their fallback.
std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return Trim(line);
}

std::string ToHex(const unsigned char* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0xa7 becomes "a7".
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 0xf];
    }
    return hex;
}

std::string HashedId(const std::string& secret) {
    const std::string input = std::string(kIdSalt) + secret;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
    // SHA-256 gives 32 bytes, so 64 hex characters, of which the first 40 are kept. A failed
    // digest gives an empty string, which the caller does not treat as cached.
    return ToHex(digest, size).substr(0, DeviceInfo::kIdentifierLength);
}

// The random per-installation id used when the system has no machine id.
std::string InstallId() {
    const auto file = Paths::DataDir() / DeviceInfo::kInstallIdFileName;
    std::string existing = ReadFirstLine(file);
    if (existing.size() >= 32) return existing;
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1) return {};
    std::string fresh = ToHex(random, sizeof random);
    std::string error;
    if (!AtomicFile::Write(file, fresh + "\n", {}, &error)) {
        Log::Warning("cannot store the installation id: " + error);
    }
    return fresh;
}

bool IsLoginId(const std::string& id) {
    return id.size() == DeviceInfo::kIdentifierLength &&
           id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::filesystem::path LoginIdFile() {
    return Paths::ConfigDir() / DeviceInfo::kLoginIdFileName;
}

// The stored login id, or empty. A file others can read is made owner-only.
std::string ReadLoginId() {
    const auto file = LoginIdFile();
    std::string id = ReadFirstLine(file);
    if (!IsLoginId(id)) return {};
    struct stat info {};
    if (stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) chmod(file.c_str(), 0600);
    return id;
}

// Creates the file with `id`, owner-only from its first byte. False when it exists already
// (another run was first) or cannot be written.
bool CreateLoginIdFile(const std::string& id, std::string* error) {
    const auto file = LoginIdFile();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    const std::string line = id + "\n";
    const bool written =
        write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && fsync(fd) == 0;
    if (!written) *error = std::strerror(errno);
    close(fd);
    if (!written)
        std::filesystem::remove(file);
    else
        AtomicFile::SyncDirectory(file.parent_path());
    return written;
}

}  // namespace

std::string DeviceInfo::UniqueIdentifier() {
    // Read each time (logins are rare): the file is the one truth, also for tests that move
    // the config folder.
    std::string id = ReadLoginId();
    return id.empty() ? MachineDerivedIdentifier() : id;
}

void DeviceInfo::PrepareIdentifier(bool existingInstallation) {
    if (!ReadLoginId().empty() || Paths::ReadOnly()) return;
    std::string id;
    if (existingInstallation) {
        id = MachineDerivedIdentifier();
    } else {
        unsigned char random[kIdentifierLength / 2];
        if (RAND_bytes(random, sizeof random) != 1) {
            Log::Warning("no random device login id could be made; using the machine-derived one");
            return;
        }
        id = ToHex(random, sizeof random);
    }
    // A leftover damaged file (a crash while it was written) is replaced.
    std::error_code ignored;
    if (std::filesystem::exists(LoginIdFile(), ignored) && ReadLoginId().empty())
        std::filesystem::remove(LoginIdFile(), ignored);
    std::string error;
    if (!CreateLoginIdFile(id, &error) && ReadLoginId().empty()) {
        // Unstored, a random id would be lost with this run: the stable one serves instead.
        Log::Warning("cannot store the device login id (" + error + "); using the machine-derived one");
    }
}

std::string DeviceInfo::MachineDerivedIdentifier() {
    std::lock_guard<std::mutex> lock(State().mutex);
    DeviceState& state = State();
    if (!state.machineId.empty()) return state.machineId;
    const std::vector<std::filesystem::path> sources =
        state.customSources
            ? state.sources
            : std::vector<std::filesystem::path>{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    std::string secret;
    for (const auto& source : sources) {
        secret = ReadFirstLine(source);
        if (!secret.empty()) break;
    }
    if (secret.empty()) secret = "install:" + InstallId();
    state.machineId = HashedId(secret);
    return state.machineId;
}

void DeviceInfo::SetMachineIdSourcesForTests(std::vector<std::filesystem::path> sources) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().customSources = !sources.empty();
    State().sources = std::move(sources);
    State().machineId.clear();
}

std::string DeviceInfo::DeviceModel() {
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    // Boards without a filled-in name report placeholders.
    if (product.empty() || product == "To be filled by O.E.M." || product == "System Product Name" ||
        product == "Default string") {
        return "Linux PC";
    }
    return product;
}

std::string DeviceInfo::OperatingSystem() {
    std::string pretty;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=". The value may be quoted, and only a matching pair of
        // quotes is removed.
        pretty = Trim(line.substr(12));
        if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'') &&
            pretty.back() == pretty.front()) {
            pretty = pretty.substr(1, pretty.size() - 2);
        }
        break;
    }
    std::string kernel;
    utsname info{};
    if (::uname(&info) == 0) {
        kernel = std::string(info.sysname) + " " + info.release + " " + info.machine;
    }
    // Either half may be missing: the distribution name alone, the kernel alone, or plain "Linux"
    // when both are.
    if (pretty.empty()) return kernel.empty() ? "Linux" : kernel;
    return kernel.empty() ? pretty : pretty + " (" + kernel + ")";
}

std::string DeviceInfo::AppVersion() {
    return build::kVersion;
}

}  // namespace pw
