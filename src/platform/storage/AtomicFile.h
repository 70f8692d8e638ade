#pragma once
// Crash-safe file replacement shared by the save file and the preferences store.
//
// Write() puts the new bytes in a new file beside it ("<file>.tmp", created exclusively and never
// through a symlink; another free name when something is in the way), flushes them to disk,
// optionally keeps the
// current file as a backup, renames the temporary file over "<file>" and flushes the
// folder. At every instant "<file>" is either the complete old version or the complete new
// one; the backup is made by hard link (or copy) before the rename, so the old version is
// never missing from both places.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

class AtomicFile {
public:
    // backupPath empty: no backup is kept. On failure returns false, sets *error and leaves
    // "<file>" (and the backup) as they were.
    static bool Write(const std::filesystem::path& path, std::string_view bytes,
                      const std::filesystem::path& backupPath, std::string* error);

    // The whole file, or nullopt with *error set (ENOENT included). Files above maxBytes are
    // refused so a corrupt or hostile file cannot exhaust memory.
    static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error,
                                           std::size_t maxBytes = 64u << 20);

    // Moves a file that cannot be read to "<file>.damaged-<UTC yyyymmddThhmmssZ>", adding
    // "-2", "-3", ... when that name is taken. Never overwrites and never deletes. Returns the
    // new path, or nullopt with *error set.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                          std::string* error);

    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
    static bool SyncDirectory(const std::filesystem::path& dir);
};

}  // namespace pw
