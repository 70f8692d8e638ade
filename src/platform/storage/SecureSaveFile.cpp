#include "platform/storage/SecureSaveFile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonDepth.h"

namespace pw {
namespace {

constexpr char kMagic[4] = {'P', 'W', 'S', 'V'};
constexpr std::size_t kIvSize = 12;
constexpr std::size_t kKeySize = 32;
// Header layout: magic at 0, version (2 bytes) at 4, iteration count (4 bytes) at 6, salt length
// (1 byte) at 10, salt from 11, then the IV length byte and the IV. Moving a field changes the
// format, so files already written would no longer read.
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kIterationsOffset = 6;
constexpr std::size_t kSaltLengthOffset = 10;
constexpr std::size_t kSaltSize = SecureSaveFile::kSaltSize;
// The IV starts one byte after this. kHeaderSize has to reach at least to the IV's end, as the
// ciphertext begins there.
constexpr std::size_t kIvLengthOffset = kSaltLengthOffset + 1 + kSaltSize;
// Derived keys kept per file object: main, backup and a few copies moved aside, each under
// every known password.
constexpr std::size_t kKeyCacheSize = 48;
// Bounds on the header's iteration count: a damaged count must not stall the game for
// minutes before authentication fails.
constexpr std::uint32_t kMinIterations = 1000;
constexpr std::uint32_t kMaxIterations = 5000000;

const std::string kAuthFailed = "authentication failed (wrong password or damaged file)";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Numbers are stored low byte first and assembled by hand, so the host's byte order and alignment
// do not matter: bytes 02 01 give 0x0102.
std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// shifted by 24 would run into the sign bit.
std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Low byte first: 100000 (0x000186A0) is stored as A0 86 01 00.
void PutU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// lstat() also reports a dangling symbolic link as present, so Load handles one as an unreadable
// file to set aside, not as a missing save.
bool FileExists(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// Authenticates and decrypts the ciphertext of a file whose header is at `p`.
bool DecryptWith(const unsigned char* p, std::size_t size, const std::vector<unsigned char>& key,
                 std::string* plain) {
    const std::size_t cipherSize = size - SecureSaveFile::kHeaderSize - SecureSaveFile::kTagSize;
    const unsigned char* cipher = p + SecureSaveFile::kHeaderSize;
    const unsigned char* tag = cipher + cipherSize;
    const unsigned char* iv = p + kIvLengthOffset + 1;
    plain->assign(cipherSize, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, p, SecureSaveFile::kHeaderSize) == 1 &&
              EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain->data()), &len, cipher,
                                static_cast<int>(cipherSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, SecureSaveFile::kTagSize,
                                  const_cast<unsigned char*>(tag)) == 1;
    int finalLen = 0;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain->data()) + len,
                                   &finalLen) == 1;
    if (!ok) OPENSSL_cleanse(plain->data(), plain->size());
    return ok;
}

}  // namespace

SecureSaveFile::SecureSaveFile(std::filesystem::path path, std::string password,
                               std::vector<std::string> otherPasswords)
    : path_(std::move(path)) {
    // Index 0 is the password Save encrypts with; the others serve only for reading.
    passwords_.push_back(std::move(password));
    for (auto& other : otherPasswords) {
        // Dropping duplicates spares a slow derivation that could only fail in the same way again.
        if (std::find(passwords_.begin(), passwords_.end(), other) == passwords_.end()) {
            passwords_.push_back(std::move(other));
        }
    }
}

SecureSaveFile::~SecureSaveFile() {
    WipeKeys();
    for (auto& password : passwords_) {
        // OPENSSL_cleanse is used because a compiler may drop an ordinary memset on memory that is
        // about to be freed.
        if (!password.empty()) OPENSSL_cleanse(password.data(), password.size());
    }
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

// Returns a copy, so changing the result does not change the stored contents. A key holding JSON
// null gives a null value, not nullopt.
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

void SecureSaveFile::WipeKeys() {
    for (auto& cached : keys_) {
        if (!cached.key.empty()) OPENSSL_cleanse(cached.key.data(), cached.key.size());
    }
    keys_.clear();
}

const std::vector<unsigned char>* SecureSaveFile::KeyFor(std::size_t index,
                                                         const std::vector<unsigned char>& salt,
                                                         std::uint32_t iterations) {
    if (index >= passwords_.size()) return nullptr;
    for (const auto& cached : keys_) {
        if (cached.index == index && cached.iterations == iterations && cached.salt == salt)
            return &cached.key;
    }
    std::vector<unsigned char> key = DeriveKey(passwords_[index], salt, iterations);
    if (key.empty()) return nullptr;
    if (keys_.size() >= kKeyCacheSize) {
        // Drop the oldest, but never the key writes use.
        auto victim = std::find_if(keys_.begin(), keys_.end(), [&](const CachedKey& k) {
            return !(k.index == 0 && k.iterations == kKdfIterations && k.salt == writeSalt_);
        });
        if (victim != keys_.end()) {
            OPENSSL_cleanse(victim->key.data(), victim->key.size());
            keys_.erase(victim);
        }
    }
    keys_.push_back(CachedKey{index, salt, iterations, std::move(key)});
    return &keys_.back().key;
}

std::vector<unsigned char> SecureSaveFile::DeriveKey(std::string_view password,
                                                     const std::vector<unsigned char>& salt,
                                                     std::uint32_t iterations) {
    std::vector<unsigned char> key(kKeySize);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1) {
        OPENSSL_cleanse(key.data(), key.size());
        key.clear();
    }
    return key;
}

// The cheap checks on size and header come first, so that a file of another kind is refused before
// any key is derived. *out is assigned only on success and *reason only on failure; reason must
// not be null, while keyIndex may be.
SecureSaveFile::ReadOutcome SecureSaveFile::Decode(std::string_view bytes, const KeyLookup& keyFor,
                                                   nlohmann::json* out, std::string* reason,
                                                   std::size_t* keyIndex) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < sizeof kMagic || std::memcmp(p, kMagic, sizeof kMagic) != 0) {
        *reason = "not a save file (bad magic)";
        return ReadOutcome::Damaged;
    }
    // Six bytes are enough to read the version, which is judged before the full length, so a short
    // file of another version is reported as unsupported rather than truncated.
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
    if (bytes.size() > kMaxFileBytes) {
        *reason = "file is too large (" + std::to_string(bytes.size()) + " bytes)";
        return ReadOutcome::Damaged;
    }
    const std::uint32_t iterations = ReadU32(p + kIterationsOffset);
    // The salt and IV lengths must equal the built-in sizes because the field offsets are
    // constants; the lengths are not used to find the fields.
    if (iterations < kMinIterations || iterations > kMaxIterations || p[kSaltLengthOffset] != kSaltSize ||
        p[kIvLengthOffset] != kIvSize) {
        *reason = "damaged header (implausible key-derivation parameters)";
        return ReadOutcome::Damaged;
    }
    const std::vector<unsigned char> salt(p + kSaltLengthOffset + 1, p + kSaltLengthOffset + 1 + kSaltSize);

    std::string plain;
    bool opened = false;
    bool anyKey = false;
    // A wrong password shows only as a failed tag, so each is tried in turn. For a file written
    // with the second password, index 0 fails, index 1 opens it and *keyIndex becomes 1. If not
    // even the first key could be had, anyKey stays false and the reason names key derivation
    // instead of authentication.
    for (std::size_t index = 0;; ++index) {
        const std::vector<unsigned char>* key = keyFor(index, salt, iterations);
        if (key == nullptr) break;
        anyKey = true;
        if (DecryptWith(p, bytes.size(), *key, &plain)) {
            opened = true;
            if (keyIndex) *keyIndex = index;
            break;
        }
    }
    if (!opened) {
        *reason = anyKey ? kAuthFailed : "key derivation failed";
        return ReadOutcome::Damaged;
    }
    // Declared after plain and so destroyed before it, which wipes the decrypted text on every
    // return below while the string still exists.
    struct Wipe {
        std::string& text;
        ~Wipe() { OPENSSL_cleanse(text.data(), text.size()); }
    } wipe{plain};
    if (!JsonDepthAtMost(plain, kMaxJsonDepth)) {
        *reason = "contents are nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return ReadOutcome::Damaged;
    }
    // With exceptions off, bad input gives a discarded value, tested next, instead of a throw.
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

std::string SecureSaveFile::Encode(const nlohmann::json& contents, const std::vector<unsigned char>& key,
                                   const std::vector<unsigned char>& salt, std::uint32_t iterations) {
    // The replace handler swaps invalid UTF-8 for the replacement character; with the default
    // strict handler, one bad string would make dump() throw and stop the save.
    std::string plain = contents.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out = EncodeText(plain, key, salt, iterations);
    OPENSSL_cleanse(plain.data(), plain.size());
    return out;
}

// An empty string signals failure. It cannot be mistaken for a result, since even empty text
// yields a header and a tag.
std::string SecureSaveFile::EncodeText(std::string_view plain, const std::vector<unsigned char>& key,
                                       const std::vector<unsigned char>& salt, std::uint32_t iterations) {
    // The copy and the cipher below read fixed sizes from these vectors, so a shorter one would be
    // read past its end.
    if (key.size() != kKeySize || salt.size() != kSaltSize) return {};
    // GCM ciphertext is as long as its plaintext, so 100 bytes of text need kHeaderSize + 100 +
    // kTagSize. The pointers taken below rely on this string not being resized.
    std::string out(kHeaderSize + plain.size() + kTagSize, '\0');
    auto* header = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(header, kMagic, sizeof kMagic);
    PutU16(header + kVersionOffset, static_cast<std::uint16_t>(kFormatVersion));
    PutU32(header + kIterationsOffset, iterations);
    header[kSaltLengthOffset] = kSaltSize;
    std::memcpy(header + kSaltLengthOffset + 1, salt.data(), kSaltSize);
    header[kIvLengthOffset] = kIvSize;
    unsigned char* iv = header + kIvLengthOffset + 1;
    // A fresh IV is needed for every file because saves reuse one key, and GCM loses its
    // protection when an IV repeats under the same key.
    if (RAND_bytes(iv, kIvSize) != 1) return {};

    unsigned char* cipher = header + kHeaderSize;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int finalLen = 0;
    // The header must be complete by now, IV included, because it is authenticated as it stands; a
    // field changed after this would make the file unreadable. The tag can be fetched only after
    // the final call.
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, header, kHeaderSize) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), cipher + len, &finalLen) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    return ok ? out : std::string();
}

// Inaccessible means the bytes could not be obtained; Damaged means that the size or the content
// was refused.
SecureSaveFile::ReadOutcome SecureSaveFile::ReadFile(const std::filesystem::path& file, nlohmann::json* out,
                                                     std::string* reason, bool* readWithOtherPassword) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        *reason = "cannot open " + file.string() + ": " + std::strerror(errno);
        return ReadOutcome::Inaccessible;
    }
    // Tested before opening because opening a named pipe could block until a writer appears.
    if (!S_ISREG(st.st_mode)) {
        *reason = file.string() + " is not a regular file";
        return ReadOutcome::Inaccessible;
    }
    // Refuses an oversized file without reading it; Read gets the same limit in case the file
    // grows after this check.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        *reason = "file is too large (" + std::to_string(st.st_size) + " bytes)";
        return ReadOutcome::Damaged;
    }
    std::string readError;
    const auto data = AtomicFile::Read(file, &readError, kMaxFileBytes);
    if (!data) {
        *reason = readError;
        return ReadOutcome::Inaccessible;
    }
    std::size_t keyIndex = 0;
    const ReadOutcome outcome = Decode(
        *data,
        [this](std::size_t index, const std::vector<unsigned char>& salt, std::uint32_t iterations) {
            return KeyFor(index, salt, iterations);
        },
        out, reason, &keyIndex);
    // Set only once Decode has run. The early returns above leave it alone, so callers initialise
    // it themselves.
    if (readWithOtherPassword) *readWithOtherPassword = outcome == ReadOutcome::Read && keyIndex > 0;
    return outcome;
}

// Leaves contents_ and the main file flags as they are, though keys derived on the way join the
// cache.
SecureSaveFile::ReadOutcome SecureSaveFile::ReadCopy(const std::filesystem::path& file, nlohmann::json* out,
                                                     std::string* reason, bool* readWithOtherPassword) {
    return ReadFile(file, out, reason, readWithOtherPassword);
}

std::vector<std::filesystem::path> SecureSaveFile::MovedAsideCopies(std::size_t limit) const {
    const std::string mainPrefix = path_.filename().string() + ".damaged-";
    const std::string backupPrefix = BackupPath().filename().string() + ".damaged-";
    std::vector<std::pair<std::int64_t, std::filesystem::path>> found;
    std::error_code ec;
    const auto dir = path_.parent_path().empty() ? std::filesystem::path(".") : path_.parent_path();
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(mainPrefix, 0) != 0 && name.rfind(backupPrefix, 0) != 0) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::int64_t mtime =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        found.emplace_back(mtime, it->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    std::vector<std::filesystem::path> copies;
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) copies.push_back(found[i].second);
    return copies;
}

std::optional<std::filesystem::path> SecureSaveFile::RejectLoadedFile(const std::filesystem::path& file,
                                                                      bool moveAside, std::string* error) {
    // Compares path text, not file identity, so another spelling of the same path does not count
    // as the main file.
    const bool isMain = file == path_;
    if (isMain) mainKnownGood_ = false;
    if (moveAside) {
        if (auto moved = AtomicFile::MoveAside(file, error)) return moved;
    }
    // Reached when the file stays where it is. The next Save then tries once more to move it and,
    // failing that, replaces it without making it the backup.
    if (isMain) mainRejected_ = true;
    return std::nullopt;
}

SaveLoadResult SecureSaveFile::Load() {
    return Load(LoadMode::Recover);
}

SaveLoadResult SecureSaveFile::Load(LoadMode mode) {
    SaveLoadResult result;
    // Cleared before anything is read, so after a failed load the object is empty and holds
    // nothing from an earlier one.
    contents_ = nlohmann::json::object();
    mainKnownGood_ = false;
    mainRejected_ = false;
    const bool recover = mode == LoadMode::Recover;
    // A temporary file is only ever the unfinished half of a write that did not report
    // success; the main file still holds the last good save.
    if (recover) ::unlink(TempPath().c_str());

    // Moves a file that did not read out of the way (Recover mode); otherwise notes why not.
    auto setAside = [&](const std::filesystem::path& file, std::string* reason) {
        std::string moveError;
        if (!recover) {
            *reason += " (left in place)";
        } else if (auto moved = AtomicFile::MoveAside(file, &moveError)) {
            result.movedAside.push_back(*moved);
            return true;
        } else {
            *reason += " (could not move it aside: " + moveError + ")";
        }
        return false;
    };

    std::string mainReason;
    const bool mainExists = FileExists(path_);
    if (mainExists) {
        nlohmann::json loaded;
        bool other = false;
        if (ReadFile(path_, &loaded, &mainReason, &other) == ReadOutcome::Read) {
            contents_ = std::move(loaded);
            // Lets the next Save make this file the backup without reading it again.
            mainKnownGood_ = true;
            result.status = SaveLoadStatus::Loaded;
            result.readWithOtherPassword = other;
            return result;
        }
        // Damaged or unreadable: either way it must not stay where every later save checks it.
        if (!setAside(path_, &mainReason) && recover) mainRejected_ = true;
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
    bool other = false;
    // mainKnownGood_ stays false here, as the main file was missing or did not read. If it is now
    // gone, the next Save finds nothing to back up, so the backup just read survives that write.
    if (ReadFile(backup, &loaded, &backupReason, &other) == ReadOutcome::Read) {
        contents_ = std::move(loaded);
        result.status = SaveLoadStatus::RestoredFromBackup;
        result.readWithOtherPassword = other;
        result.reason = mainExists ? "save file: " + mainReason + "; restored from backup"
                                   : "save file missing; restored from backup";
        return result;
    }
    // The return value is not needed: the lambda has already added the new path to the result or
    // the failure to the reason.
    setAside(backup, &backupReason);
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
    // is checked first, and moved aside (kept, not deleted) when it is damaged or unreadable.
    // One that holds nothing usable and cannot be moved is replaced, the backup left alone.
    bool keepBackup = true;
    if (mainRejected_ && FileExists(path_)) {
        std::string moveError;
        if (!AtomicFile::MoveAside(path_, &moveError)) keepBackup = false;
    } else if (!mainKnownGood_ && FileExists(path_)) {
        nlohmann::json ignored;
        std::string reason;
        if (ReadFile(path_, &ignored, &reason, nullptr) != ReadOutcome::Read) {
            std::string moveError;
            if (!AtomicFile::MoveAside(path_, &moveError)) {
                return fail("cannot move unreadable save " + path_.string() + " aside (" + reason +
                            "): " + moveError);
            }
        }
    }

    if (writeSalt_.empty()) {
        // Reuse the salt of a file read with the current password, so its key is not derived
        // again.
        for (const auto& cached : keys_) {
            if (cached.index == 0 && cached.iterations == kKdfIterations) writeSalt_ = cached.salt;
        }
    }
    if (writeSalt_.empty()) {
        std::vector<unsigned char> salt(kSaltSize);
        if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
            return fail("no random bytes for salt");
        writeSalt_ = std::move(salt);
    }
    const std::vector<unsigned char>* key = KeyFor(0, writeSalt_, kKdfIterations);
    if (key == nullptr) return fail("key derivation failed");
    const std::string out = Encode(contents_, *key, writeSalt_, kKdfIterations);
    if (out.empty()) return fail("encryption failed");

    std::string writeError;
    if (!AtomicFile::Write(path_, out, keepBackup ? BackupPath() : std::filesystem::path(), &writeError)) {
        return fail(writeError);
    }
    mainKnownGood_ = true;
    mainRejected_ = false;
    return true;
}

}  // namespace pw
