#pragma once
// One record stored as a named file of the signed-in entity (the cloud slots do not use it).
// Every operation fails at once with NotConnectedError when there is no sign-in.
#include <string>
#include <vector>

#include "persistence/SaveFileModel.h"
#include "platform/engine/Task.h"

namespace game {

class PlayFabFiles {
public:
    PlayFabFiles() = delete;

    static constexpr const char* kLoadFailed = "Load Cloud Save Failed";

    // Initiate, PUT of the record's JSON text to the upload address, Finalize. An error at any
    // step aborts the upload it may have opened, so the next save is not refused as pending; an
    // upload left pending by an earlier run is aborted and started again once. Any error gives
    // false.
    static pw::Task<bool> SaveFile(SaveFileModel record, std::string fileName);
    // The stored record; a new record when the entity has no such file. Fails with
    // kLoadFailed when the listing or the download fails, or the text is not a record.
    static pw::Task<SaveFileModel> LoadFile(std::string fileName);
    static pw::Task<bool> DeleteFiles(std::vector<std::string> fileNames);
};

}  // namespace game
