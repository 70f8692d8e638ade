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
// A file the current password cannot open is tried with the other passwords the game knows
// before it counts as damaged.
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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // The file that was read opened only with one of the other passwords, not the current one.
    bool readWithOtherPassword = false;
    bool ok() const {
        return status == SaveLoadStatus::Loaded || status == SaveLoadStatus::RestoredFromBackup;
    }
};

class SecureSaveFile {
public:
    // `password` encrypts every write. `otherPasswords` (earlier or alternative keys the game
    // knows) are tried, in order, on a file the current one cannot open before it counts as
    // damaged; a file opened with one of them is written back under `password`.
    SecureSaveFile(std::filesystem::path path, std::string password,
                   std::vector<std::string> otherPasswords = {});
    ~SecureSaveFile();
    SecureSaveFile(const SecureSaveFile&) = default;
    SecureSaveFile& operator=(const SecureSaveFile&) = default;
    SecureSaveFile(SecureSaveFile&&) = default;
    SecureSaveFile& operator=(SecureSaveFile&&) = default;

    // Replaces the in-memory contents with what is on disk (see SaveLoadStatus). On any
    // status other than Loaded/RestoredFromBackup the contents become an empty object.
    // A file that cannot be read at all (no permission, a folder in its place) is moved aside
    // like a damaged one, so that it cannot block later saves.
    SaveLoadResult Load();
    // ReadOnly reads the same way but changes nothing on disk: a damaged file stays where it
    // is and a stale temporary file is left alone (for inspection tools).
    enum class LoadMode { Recover, ReadOnly };
    SaveLoadResult Load(LoadMode mode);

    // Encrypts the in-memory contents and replaces the file atomically, keeping the previous
    // good file as the backup. Returns false and sets *error (if given) on failure; the old
    // file is then untouched.
    bool Save(std::string* error = nullptr);

    // The caller found that the file Load() read holds nothing usable. With `moveAside` it is
    // moved aside now (the returned path; nullopt with *error when that fails). Either way it
    // is never made the backup: the next Save replaces it (or writes beside it) and leaves the
    // backup as it is.
    std::optional<std::filesystem::path> RejectLoadedFile(const std::filesystem::path& file, bool moveAside,
                                                          std::string* error);

    // Outcome of reading one file.
    enum class ReadOutcome {
        Read,          // decrypted and parsed
        Damaged,       // not a good save under any known password, or too large; moved aside on load
        Inaccessible,  // could not be read at all (permissions, I/O, not a regular file)
    };
    // Reads any file of this save (the backup, a copy moved aside) with every known password,
    // changing nothing on disk. *readWithOtherPassword (if given) tells that only one of the
    // other passwords opened it.
    ReadOutcome ReadCopy(const std::filesystem::path& file, nlohmann::json* out, std::string* reason,
                         bool* readWithOtherPassword = nullptr);
    // Copies moved aside earlier ("<file>.damaged-*" and "<file>.bak.damaged-*"), newest
    // first (by modification time, which moving aside keeps), at most `limit`.
    std::vector<std::filesystem::path> MovedAsideCopies(std::size_t limit) const;

    // Decodes the bytes of one save file. keyFor(i, salt, iterations) gives the AES key of
    // password i for that header, or nullptr when there is no password i; they are tried from
    // i = 0 up. *keyIndex (if given) is the index that opened it. Damaged or Read only.
    using KeyLookup = std::function<const std::vector<unsigned char>*(
        std::size_t index, const std::vector<unsigned char>& salt, std::uint32_t iterations)>;
    static ReadOutcome Decode(std::string_view bytes, const KeyLookup& keyFor, nlohmann::json* out,
                              std::string* reason, std::size_t* keyIndex = nullptr);
    // The file bytes of `contents` encrypted under `key` with that header salt and count;
    // empty when encryption failed.
    static std::string Encode(const nlohmann::json& contents, const std::vector<unsigned char>& key,
                              const std::vector<unsigned char>& salt, std::uint32_t iterations);
    // The AES key of `password` for a header's salt and iteration count; empty on failure.
    static std::vector<unsigned char> DeriveKey(std::string_view password,
                                                const std::vector<unsigned char>& salt,
                                                std::uint32_t iterations);
    // The same for contents given as text, which need not be valid JSON (for tests and fuzzing).
    static std::string EncodeText(std::string_view plain, const std::vector<unsigned char>& key,
                                  const std::vector<unsigned char>& salt, std::uint32_t iterations);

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
    static constexpr std::size_t kSaltSize = 16;
    // A real save is a few tens of kilobytes; a larger file is damaged, not read.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    // Deeper JSON than this is refused as damaged: the record needs 4 levels, and deep
    // nesting would exhaust the stack of the recursive JSON writer.
    static constexpr int kMaxJsonDepth = 64;

private:
    // Reads and decodes one file with every known password.
    ReadOutcome ReadFile(const std::filesystem::path& file, nlohmann::json* out, std::string* reason,
                         bool* readWithOtherPassword);
    // The key of password `index` for (salt, iterations), derived once and cached; nullptr when
    // there is no such password or the derivation failed.
    const std::vector<unsigned char>* KeyFor(std::size_t index, const std::vector<unsigned char>& salt,
                                             std::uint32_t iterations);
    void WipeKeys();

    struct CachedKey {
        std::size_t index = 0;
        std::vector<unsigned char> salt;
        std::uint32_t iterations = 0;
        std::vector<unsigned char> key;
    };

    std::filesystem::path path_;
    // passwords_[0] encrypts writes; the others only read.
    std::vector<std::string> passwords_;
    nlohmann::json contents_ = nlohmann::json::object();
    std::vector<CachedKey> keys_;
    // The salt writes use, so that the write key is derived once per run.
    std::vector<unsigned char> writeSalt_;
    // True once the main file is known to be a good save (loaded or written by this object),
    // so it may become the backup without being checked again.
    bool mainKnownGood_ = false;
    // The main file holds nothing usable but could not be moved aside: the next write replaces
    // it without making it the backup.
    bool mainRejected_ = false;
};

}  // namespace pw
