#pragma once
// The three cloud save slots ("Save One", "Save Two", "Save Three") and the default-slot
// marker, kept in the player's data on the backend, with a local copy (the cloud cache).
// Static; main thread only.
//
// An upload writes only the keys this device changed since it last read or wrote them, never
// the whole cache, so a slot another device saved meanwhile is not overwritten with a stale
// copy. Before overwriting a slot, the upload checks that the backend still holds what this
// device last saw there (its last-update time, then its text); when someone else wrote it,
// the slot is not written and a SlotConflict is raised: the player chooses between this
// device's game (KeepThisDevicesGame) and the other device's copy (LoadOtherDevicesGame).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "persistence/SaveFileModel.h"
#include "platform/engine/Task.h"

namespace game {

class PlayfabCloudSave {
public:
    PlayfabCloudSave() = delete;

    static constexpr const char* defaultSaveFileName = "DefaultSaveFile";
    static constexpr const char* fileSave1Key = "Save One";
    static constexpr const char* fileSave2Key = "Save Two";
    static constexpr const char* fileSave3Key = "Save Three";
    static const std::vector<std::string>& SlotNames();

    // Reads the four keys; key -> value of those that exist. Needs a sign-in. The caller
    // makes the result the cache with SetCloudSaveFiles.
    static pw::Task<std::map<std::string, std::string>> StartCloudSave();
    static pw::Task<std::map<std::string, std::string>> LoadCloudSaveData();
    // Replaces the cache by a freshly loaded map; nothing is pending upload afterwards.
    static void SetCloudSaveFiles(const std::map<std::string, std::string>& loaded);

    static std::optional<std::string> ReadFromDictionary(const std::string& key);

    // A slot as the account screen shows it.
    struct SlotRead {
        enum class Kind { Empty, Record, Unreadable };
        Kind kind = Kind::Empty;
        SaveFileModel record;
        std::string problem;  // why an unreadable slot could not be read
    };
    // Reads a slot's cached text through the save's checked reader.
    static SlotRead ReadSlot(const std::string& slot);
    // The slot's record; nullopt when it is empty or unreadable.
    static std::optional<SaveFileModel> GetSpecificCloudSaveFromDictonary(const std::string& slot);
    static std::optional<SaveFileModel> LoadCloudSaveOne();
    static std::optional<SaveFileModel> LoadCloudSaveTwo();
    static std::optional<SaveFileModel> LoadCloudSaveThree();
    static std::optional<std::string> GetSelectedDefaultSave();
    static std::optional<SaveFileModel> GetDefaultFileSave();
    static std::optional<std::string> HasLoadedDefaultCloudSaveBefore();

    // Fire-and-forget upload of the running game: the log list, then its slot.
    static void SaveCloudSave(const SaveFileModel& record);
    // Puts `record` into its slot (the first free one when it has none) and uploads. The slot
    // chosen is written into the live record too. False when all slots are taken.
    static pw::Task<bool> UpSertSaveFile(SaveFileModel record);
    // Uploads what changed; true when everything pending reached the backend.
    static pw::Task<bool> SaveCloudData();
    static pw::Task<bool> DeleteSaveFile(std::string slot);
    static pw::Task<bool> ChangeDefaultFile(const SaveFileModel& record);
    static pw::Task<bool> RemoveDefaultFile();

    // Another device saved into this device's slot after this device last saw it.
    struct SlotConflict {
        std::string slot;
        std::string otherText;  // what the backend holds there now
    };
    static const std::optional<SlotConflict>& GetConflict();
    // Called once per new conflict (the screen that asks the player).
    static std::function<void(const SlotConflict&)>& OnConflict();
    // The player keeps this device's game: it is written over the other copy.
    static pw::Task<bool> KeepThisDevicesGame();
    // The player takes the other device's copy: it replaces the running game. False (and
    // nothing changes) when that copy cannot be read.
    static bool LoadOtherDevicesGame(std::string* problem = nullptr);

    // Keys changed here and not yet uploaded.
    static std::vector<std::string> PendingKeys();
    static void ResetForTests();
};

}  // namespace game
