#pragma once
// The encrypted key-value save file.
//
// On disk: a small plain header (magic, format version, KDF parameters, salt, IV) and the
// AES-256-GCM ciphertext of one JSON object (key -> JSON value). The key is derived once per
// file from the password with PBKDF2-HMAC-SHA256 and the header's random salt; every write
// uses a fresh IV; the GCM tag authenticates header and ciphertext, so a wrong password and a
// single flipped byte are both detected.
//
// Writes never leave the player without a readable save: the new contents go to
// "<file>.tmp", are flushed to disk, the current good file becomes "<file>.bak", and the
// temporary file is renamed over "<file>". A file that cannot be read is moved aside to
// "<file>.damaged-<UTC timestamp>" (never deleted, never overwritten) and the backup is tried.
// A "<file>.tmp" left by a crash before the rename is never read: the old file is still in place.
//
// Header layout (all integers little-endian), authenticated as GCM additional data:
//   0  "PWSV"   4  u16 format version   6  u32 PBKDF2 iterations
//   10 u8 salt length (16), salt        27 u8 IV length (12), IV
//   40 ciphertext, then the 16-byte tag.
//
// Key derivation is deliberately slow, so keep one object per file for the whole run: the key
// is derived once per salt and cached, and later loads and saves of the same file reuse it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pw {

enum class SaveLoadStatus {
    Loaded,              // the main file was read
    NotFound,            // neither the file nor a backup exists: a new game
    RestoredFromBackup,  // the main file was missing or damaged; the backup was read
    Damaged,             // main file (and backup, if any) unreadable; every bad file moved aside
};

struct SaveLoadResult {
    SaveLoadStatus status = SaveLoadStatus::NotFound;
    // Human-readable reason when status is RestoredFromBackup or Damaged, e.g.
    // "authentication failed (wrong password or damaged file)". Never contains the password.
    std::string reason;
    // Where the damaged file(s) were moved, for the player-facing notice; empty if none.
    std::vector<std::filesystem::path> movedAside;
    bool ok() const {
        return status == SaveLoadStatus::Loaded || status == SaveLoadStatus::RestoredFromBackup;
    }
};

class SecureSaveFile {
public:
    SecureSaveFile(std::filesystem::path path, std::string password);
    ~SecureSaveFile();
    SecureSaveFile(const SecureSaveFile&) = default;
    SecureSaveFile& operator=(const SecureSaveFile&) = default;
    SecureSaveFile(SecureSaveFile&&) = default;
    SecureSaveFile& operator=(SecureSaveFile&&) = default;

    // Replaces the in-memory contents with what is on disk (see SaveLoadStatus). On any
    // status other than Loaded/RestoredFromBackup the contents become an empty object.
    SaveLoadResult Load();
    // ReadOnly reads the same way but changes nothing on disk: a damaged file stays where it
    // is and a stale temporary file is left alone (for inspection tools).
    enum class LoadMode { Recover, ReadOnly };
    SaveLoadResult Load(LoadMode mode);

    // Encrypts the in-memory contents and replaces the file atomically, keeping the previous
    // good file as the backup. Returns false and sets *error (if given) on failure; the old
    // file is then untouched.
    bool Save(std::string* error = nullptr);

    bool HasKey(const std::string& key) const;
    // nullopt when the key is absent.
    std::optional<nlohmann::json> Get(const std::string& key) const;
    void Set(const std::string& key, nlohmann::json value);
    void Remove(const std::string& key);
    const nlohmann::json& Contents() const { return contents_; }

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path BackupPath() const;
    std::filesystem::path TempPath() const;

    // Current on-disk format version written into the header.
    static constexpr int kFormatVersion = 1;
    // PBKDF2-HMAC-SHA256 iterations written into new files; readers take the header's count.
    static constexpr std::uint32_t kKdfIterations = 100000;
    static constexpr std::size_t kHeaderSize = 40;
    static constexpr std::size_t kTagSize = 16;

private:
    // Damaged: the bytes are not a good save (moved aside by the caller). Inaccessible: the
    // file could not be read at all (permissions, I/O); it is left where it is.
    enum class ReadOutcome { Read, Damaged, Inaccessible };
    // Decrypts and parses one file; *reason is set unless the outcome is Read.
    ReadOutcome ReadFile(const std::filesystem::path& file, nlohmann::json* out, std::string* reason);
    // Makes key_ the key for (salt, iterations), deriving it only when that pair is new.
    bool UseKey(const std::vector<unsigned char>& salt, std::uint32_t iterations);
    void WipeKey();

    std::filesystem::path path_;
    std::string password_;
    nlohmann::json contents_ = nlohmann::json::object();
    // The salt of the cached key; writes keep it so the key is not derived again.
    std::vector<unsigned char> salt_;
    std::vector<unsigned char> key_;
    std::uint32_t keyIterations_ = 0;
    // True once the main file is known to be a good save (loaded or written by this object),
    // so it may become the backup without being checked again.
    bool mainKnownGood_ = false;
};

}  // namespace pw
