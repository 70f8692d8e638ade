#include "platform/storage/SecureSaveFile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>

#include "platform/storage/AtomicFile.h"

namespace pw {
namespace {

constexpr char kMagic[4] = {'P', 'W', 'S', 'V'};
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kIvSize = 12;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kIterationsOffset = 6;
constexpr std::size_t kSaltLengthOffset = 10;
constexpr std::size_t kIvLengthOffset = kSaltLengthOffset + 1 + kSaltSize;
// Bounds on the header's iteration count: a damaged count must not stall the game for
// minutes before authentication fails.
constexpr std::uint32_t kMinIterations = 1000;
constexpr std::uint32_t kMaxIterations = 5000000;

const std::string kAuthFailed = "authentication failed (wrong password or damaged file)";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

bool FileExists(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

}  // namespace

SecureSaveFile::SecureSaveFile(std::filesystem::path path, std::string password)
    : path_(std::move(path)), password_(std::move(password)) {}

SecureSaveFile::~SecureSaveFile() {
    WipeKey();
    if (!password_.empty()) OPENSSL_cleanse(password_.data(), password_.size());
}

std::filesystem::path SecureSaveFile::BackupPath() const {
    return WithSuffix(path_, ".bak");
}
std::filesystem::path SecureSaveFile::TempPath() const {
    return AtomicFile::TempPathFor(path_);
}

bool SecureSaveFile::HasKey(const std::string& key) const {
    return contents_.contains(key);
}

std::optional<nlohmann::json> SecureSaveFile::Get(const std::string& key) const {
    const auto it = contents_.find(key);
    if (it == contents_.end()) return std::nullopt;
    return *it;
}

void SecureSaveFile::Set(const std::string& key, nlohmann::json value) {
    contents_[key] = std::move(value);
}

void SecureSaveFile::Remove(const std::string& key) {
    contents_.erase(key);
}

void SecureSaveFile::WipeKey() {
    if (!key_.empty()) OPENSSL_cleanse(key_.data(), key_.size());
    key_.clear();
    salt_.clear();
    keyIterations_ = 0;
}

bool SecureSaveFile::UseKey(const std::vector<unsigned char>& salt, std::uint32_t iterations) {
    if (!key_.empty() && salt == salt_ && iterations == keyIterations_) return true;
    std::vector<unsigned char> key(kKeySize);
    if (PKCS5_PBKDF2_HMAC(password_.data(), static_cast<int>(password_.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1) {
        OPENSSL_cleanse(key.data(), key.size());
        return false;
    }
    WipeKey();
    key_ = std::move(key);
    salt_ = salt;
    keyIterations_ = iterations;
    return true;
}

SecureSaveFile::ReadOutcome SecureSaveFile::ReadFile(const std::filesystem::path& file, nlohmann::json* out,
                                                     std::string* reason) {
    std::string readError;
    const auto data = AtomicFile::Read(file, &readError);
    if (!data) {
        *reason = readError;
        return ReadOutcome::Inaccessible;
    }
    const std::string& bytes = *data;
    const unsigned char* p = Bytes(bytes);
    if (bytes.size() < sizeof kMagic || std::memcmp(p, kMagic, sizeof kMagic) != 0) {
        *reason = "not a save file (bad magic)";
        return ReadOutcome::Damaged;
    }
    if (bytes.size() < kIterationsOffset) {
        *reason = "file is truncated";
        return ReadOutcome::Damaged;
    }
    const int version = ReadU16(p + kVersionOffset);
    if (version != kFormatVersion) {
        *reason = "unsupported save format version " + std::to_string(version) +
                  " (this build reads version " + std::to_string(kFormatVersion) + ")";
        return ReadOutcome::Damaged;
    }
    if (bytes.size() < kHeaderSize + kTagSize) {
        *reason = "file is truncated";
        return ReadOutcome::Damaged;
    }
    const std::uint32_t iterations = ReadU32(p + kIterationsOffset);
    if (iterations < kMinIterations || iterations > kMaxIterations || p[kSaltLengthOffset] != kSaltSize ||
        p[kIvLengthOffset] != kIvSize) {
        *reason = "damaged header (implausible key-derivation parameters)";
        return ReadOutcome::Damaged;
    }
    const std::vector<unsigned char> salt(p + kSaltLengthOffset + 1, p + kSaltLengthOffset + 1 + kSaltSize);
    const unsigned char* iv = p + kIvLengthOffset + 1;
    if (!UseKey(salt, iterations)) {
        *reason = "key derivation failed";
        return ReadOutcome::Damaged;
    }

    const std::size_t cipherSize = bytes.size() - kHeaderSize - kTagSize;
    const unsigned char* cipher = p + kHeaderSize;
    const unsigned char* tag = cipher + cipherSize;
    std::string plain(cipherSize, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), iv) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, p, kHeaderSize) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                          static_cast<int>(cipherSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, const_cast<unsigned char*>(tag)) == 1;
    int finalLen = 0;
    ok = ok &&
         EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &finalLen) == 1;
    if (!ok) {
        *reason = kAuthFailed;
        return ReadOutcome::Damaged;
    }
    nlohmann::json parsed = nlohmann::json::parse(plain, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        *reason = "contents are not valid JSON";
        return ReadOutcome::Damaged;
    }
    if (!parsed.is_object()) {
        *reason = "contents are not a JSON object";
        return ReadOutcome::Damaged;
    }
    *out = std::move(parsed);
    return ReadOutcome::Read;
}

SaveLoadResult SecureSaveFile::Load() { return Load(LoadMode::Recover); }

SaveLoadResult SecureSaveFile::Load(LoadMode mode) {
    SaveLoadResult result;
    contents_ = nlohmann::json::object();
    mainKnownGood_ = false;
    const bool recover = mode == LoadMode::Recover;
    // A temporary file is only ever the unfinished half of a write that did not report
    // success; the main file still holds the last good save.
    if (recover) ::unlink(TempPath().c_str());

    std::string mainReason;
    const bool mainExists = FileExists(path_);
    if (mainExists) {
        nlohmann::json loaded;
        const ReadOutcome outcome = ReadFile(path_, &loaded, &mainReason);
        if (outcome == ReadOutcome::Read) {
            contents_ = std::move(loaded);
            mainKnownGood_ = true;
            result.status = SaveLoadStatus::Loaded;
            return result;
        }
        std::string moveError;
        if (outcome == ReadOutcome::Inaccessible || !recover) {
            mainReason += " (left in place)";
        } else if (auto moved = AtomicFile::MoveAside(path_, &moveError)) {
            result.movedAside.push_back(*moved);
        } else {
            mainReason += " (could not move it aside: " + moveError + ")";
        }
    }

    const auto backup = BackupPath();
    if (!FileExists(backup)) {
        if (!mainExists) return result;  // NotFound: a new game
        result.status = SaveLoadStatus::Damaged;
        result.reason = "save file: " + mainReason + "; no backup";
        return result;
    }
    std::string backupReason;
    nlohmann::json loaded;
    const ReadOutcome outcome = ReadFile(backup, &loaded, &backupReason);
    if (outcome == ReadOutcome::Read) {
        contents_ = std::move(loaded);
        result.status = SaveLoadStatus::RestoredFromBackup;
        result.reason = mainExists ? "save file: " + mainReason + "; restored from backup"
                                   : "save file missing; restored from backup";
        return result;
    }
    std::string moveError;
    if (outcome == ReadOutcome::Inaccessible || !recover) {
        backupReason += " (left in place)";
    } else if (auto moved = AtomicFile::MoveAside(backup, &moveError)) {
        result.movedAside.push_back(*moved);
    } else {
        backupReason += " (could not move it aside: " + moveError + ")";
    }
    result.status = SaveLoadStatus::Damaged;
    result.reason = (mainExists ? "save file: " + mainReason : std::string("save file missing")) +
                    "; backup: " + backupReason;
    return result;
}

bool SecureSaveFile::Save(std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };

    // Only a good save may become the backup: a main file this object has not read or written
    // is checked first, and moved aside (kept, not deleted) when it is damaged. One that cannot
    // be read at all is not replaced.
    if (!mainKnownGood_ && FileExists(path_)) {
        nlohmann::json ignored;
        std::string reason;
        const ReadOutcome outcome = ReadFile(path_, &ignored, &reason);
        if (outcome == ReadOutcome::Inaccessible) return fail("cannot check the current save: " + reason);
        if (outcome == ReadOutcome::Damaged) {
            std::string moveError;
            if (!AtomicFile::MoveAside(path_, &moveError)) {
                return fail("cannot move unreadable save " + path_.string() + " aside: " + moveError);
            }
        }
    }

    if (key_.empty() || keyIterations_ != kKdfIterations) {
        std::vector<unsigned char> salt(kSaltSize);
        if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
            return fail("no random bytes for salt");
        if (!UseKey(salt, kKdfIterations)) return fail("key derivation failed");
    }

    const std::string plain = contents_.dump();
    std::string out(kHeaderSize + plain.size() + kTagSize, '\0');
    auto* header = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(header, kMagic, sizeof kMagic);
    PutU16(header + kVersionOffset, static_cast<std::uint16_t>(kFormatVersion));
    PutU32(header + kIterationsOffset, keyIterations_);
    header[kSaltLengthOffset] = kSaltSize;
    std::memcpy(header + kSaltLengthOffset + 1, salt_.data(), kSaltSize);
    header[kIvLengthOffset] = kIvSize;
    unsigned char* iv = header + kIvLengthOffset + 1;
    if (RAND_bytes(iv, kIvSize) != 1) return fail("no random bytes for IV");

    unsigned char* cipher = header + kHeaderSize;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int finalLen = 0;
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), iv) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, header, kHeaderSize) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipher, &len, Bytes(plain), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), cipher + len, &finalLen) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    if (!ok) return fail("encryption failed");

    std::string writeError;
    if (!AtomicFile::Write(path_, out, BackupPath(), &writeError)) return fail(writeError);
    mainKnownGood_ = true;
    return true;
}

}  // namespace pw
