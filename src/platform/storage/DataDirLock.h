#pragma once
// One game at a time per data folder. Two games on one folder would each load the save, play
// apart and overwrite each other's progress at every autosave, the last writer winning. The
// lock is an advisory flock() on ".lock" in the folder, held while the object lives; the
// kernel drops it when the process ends, so a crash or a kill never leaves a stale lock.
#include <filesystem>
#include <string>

namespace pw {

class DataDirLock {
public:
    enum class Outcome {
        Held,           // this process has the folder
        HeldElsewhere,  // another process has it: do not start
        Unavailable,    // no lock could be made (read-only folder, no locking): go on without
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on `folder` (made if missing). *why says what went wrong for
    // HeldElsewhere and Unavailable.
    Outcome Acquire(const std::filesystem::path& folder, std::string* why);
    void Release();

    static constexpr const char* kFileName = ".lock";

private:
    int fd_ = -1;
};

}  // namespace pw
