#pragma once
// The key-value preferences store: a few integer flags that live outside the save file
// (consent, sign-in memory, account creation). Kept as "preferences.json" in the data
// folder, read on first use and written by Save() with the same crash-safe replace as the
// save file. Changes are in memory until Save().
#include <filesystem>
#include <string>
#include <string_view>

namespace pw {

class Preferences {
public:
    // Reading makes no heap call once the store is loaded (called every frame).
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk. False when that fails, the file on disk then unchanged; the
    // error is logged once, not again until a write has succeeded.
    static bool Save();

    // Forgets the in-memory state; the next call reads the file again. The store also reloads
    // by itself when the data folder changes.
    static void ResetForTests();

    static std::filesystem::path FilePath();
    static constexpr const char* kFileName = "preferences.json";
};

}  // namespace pw
