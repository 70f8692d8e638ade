#pragma once
// The three cloud save slots ("Save One", "Save Two", "Save Three") and the default-slot
// marker, kept in the player's data on the backend, with a local copy (the cloud cache).
// Static; main thread only.
//
// An upload writes only the keys this device changed since it last read or wrote them, never
// the whole cache, so a slot another device saved meanwhile is not overwritten with a stale
// copy. Every upload of a game carries a new write id, and the record keeps the ids of its
// earlier uploads (SaveFileModel::CloudWriteId / CloudWriteHistory, kept in the local save
// too, so they survive restarts and lost replies). Before overwriting a slot, the upload reads
// what the backend holds there: a record with one of this game's ids is this game (or an older
// state of it) and is overwritten; any other record was written by another device from
// another game state, and the slot is not written: a SlotConflict is raised and the player
// chooses between this device's game (KeepThisDevicesGame) and the other device's copy
// (LoadOtherDevicesGame), seeing both. A record without ids (written before ids existed)
// counts as this game's when it has no more play time.
//
// Until the backend's slots have been read once for the signed-in player (IsKnown), nothing is
// uploaded: a failed read is not taken for empty slots, and slots read for one PlayFabId are
// not known under another sign-in. A slot becomes the running game's
// (SaveGameController's CloudSaveName) only once an upload into it has succeeded.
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

    // Reads the four keys; key -> value of those that exist, nullopt when the read failed.
    // Needs a sign-in. The caller makes a result the cache with SetCloudSaveFiles.
    static pw::Task<std::optional<std::map<std::string, std::string>>> StartCloudSave();
    static pw::Task<std::optional<std::map<std::string, std::string>>> LoadCloudSaveData();
    // Replaces the cache by a freshly loaded map; nothing is pending upload afterwards, and the
    // backend's state counts as known.
    static void SetCloudSaveFiles(const std::map<std::string, std::string>& loaded);
    // The backend's slots are not known (before the first read, after a failed one, after a
    // change of account): uploads wait until the next SetCloudSaveFiles.
    static void MarkUnknown();
    static bool IsKnown();

    // The name this device writes into its uploads (the host name); tests set another.
    static std::string DeviceName();
    static void SetDeviceNameForTests(std::optional<std::string> name);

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

    // Once the slots are known: when the running game's slot holds an older upload of this very
    // game (its last upload before quitting was dropped, e.g. by the write rate of another
    // process on the account), the game is uploaded again now. True when it started one.
    static bool CatchUpRunningGame();
    // An upload of a slot failed without an answer that says it was refused (it timed out or its
    // reply was lost): the backend may still carry it out later, after a newer upload, and so
    // leave an older copy of this game in its slot. True once per such upload (the flag clears).
    static bool TakeUnconfirmedUpload();
    // A while after an unconfirmed upload: reads the running game's slot back and, when it holds
    // an older upload of this game, uploads the game again (a slot still pending here is simply
    // uploaded again, which checks the slot first). False when it could not look.
    static pw::Task<bool> RecheckRunningGamesSlot();
    // Fire-and-forget upload of the running game: the log list, then its slot.
    static void SaveCloudSave(const SaveFileModel& record);
    // Gives the live record a new write id, puts `record` (with that id) into its slot and
    // uploads. Without a slot it takes the slot that holds one of its earlier uploads, else the
    // first free one; that slot is written into the live record once the upload succeeded.
    // False when all slots are taken, when the backend's slots are not known, or on failure.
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
        std::string otherWriteId;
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
