#pragma once
// Where the game keeps its files. Data (save file, backups, preferences, local service
// records) goes to $XDG_DATA_HOME/pebblewick (default ~/.local/share/pebblewick); the
// config file and the per-installation save key go to $XDG_CONFIG_HOME/pebblewick (default
// ~/.config/pebblewick). --data-dir overrides the data folder, and then the config folder
// too unless that has its own override. Folders are created on first use, owner-only (0700),
// except in a read-only run.
#include <cstdint>
#include <filesystem>

namespace pw {

class Paths {
public:
    static std::filesystem::path DataDir();
    static std::filesystem::path ConfigDir();

    // An empty path clears the override.
    static void SetDataDir(const std::filesystem::path& path);
    static void SetConfigDir(const std::filesystem::path& path);

    // Read-only runs (printing the save) look where the files would be but create no folder.
    static void SetReadOnly(bool readOnly);
    static bool ReadOnly();

    // Clears both overrides and the read-only switch.
    static void ResetForTests();

    // Changes whenever an override or the read-only switch changes. A caller that remembers a
    // path below DataDir() compares it to know when to look again, instead of rebuilding the
    // path (heap calls and a mkdir) on every use. The environment is read at start-up only as
    // far as such callers are concerned: $XDG_DATA_HOME changed while running is not noticed.
    static std::uint64_t DataDirGeneration();

    // Creates the folder and any missing parents with mode 0700 (existing folders keep
    // their mode). Returns false and logs an error when that fails.
    static bool EnsureDirectory(const std::filesystem::path& path);
};

}  // namespace pw
