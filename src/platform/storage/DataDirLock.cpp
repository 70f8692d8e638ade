/*
 * Claims a folder for one process through a non-blocking flock() on a file inside it. Acquire
 * first drops whatever lock the object holds, and stores the descriptor in fd_ only once the new
 * lock is taken, so a negative fd_ means no lock.
 */
#include "platform/storage/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/Paths.h"

namespace pw {

DataDirLock::~DataDirLock() {
    Release();
}

DataDirLock::Outcome DataDirLock::Acquire(const std::filesystem::path& folder, std::string* why) {
    Release();
    if (!Paths::EnsureDirectory(folder)) {
        if (why) *why = "cannot create " + folder.string();
        return Outcome::Unavailable;
    }
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why) *why = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Outcome::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once because close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            if (why) *why = "another Pebblewick is already running with the data folder " + folder.string();
            return Outcome::HeldElsewhere;
        }
        if (why) *why = "cannot lock " + file.string() + ": " + std::strerror(error);
        return Outcome::Unavailable;
    }
    fd_ = fd;
    return Outcome::Held;
}

void DataDirLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    // Keeps a second Release, such as the destructor's after an explicit call, from closing a
    // descriptor number since reused elsewhere.
    fd_ = -1;
}

}  // namespace pw
