#include "platform/storage/AtomicFile.h"

#ifdef PEBBLEWICK_WEB
#include "platform/web/WebPlatform.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace pw {
namespace {

// Reads errno when called, so callers build the message before they close or unlink anything, as
// those calls may change it.
std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Appends to the whole name instead of replacing an extension: "a.dat" with ".tmp" gives
// "a.dat.tmp". The result stays in the same folder, which matters because rename() and link()
// cannot cross file systems.
std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// A bare file name has an empty parent, which open() would reject, so "." stands for the current
// folder.
std::filesystem::path ParentOf(const std::filesystem::path& path) {
    const auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// write() may take fewer bytes than offered: if 4 of 10 are taken, the next call offers the
// remaining 6. A call interrupted by a signal is repeated with nothing skipped, and zero bytes
// succeed without a call.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Gives a new, unused name beside `path` to `claim`, which creates something there exclusively
// (returns 0 or an errno). "<name>.tmp" first: a leftover there (a file or a symlink from an
// interrupted run, or planted) is removed, never followed, and the name tried again. When it still
// cannot be had (a directory in the way, say), "<name>.tmp-<random>" names are tried, so nothing
// at a temporary name can block the write.
template <class Claim>
std::optional<std::filesystem::path> ClaimTempName(const std::filesystem::path& path, Claim claim,
                                                   std::string* error) {
    const auto fixed = AtomicFile::TempPathFor(path);
    int err = claim(fixed);
    if (err == 0) return fixed;
    if (err == EEXIST) {
        struct stat st {};
        if (::lstat(fixed.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(fixed.c_str()) == 0) {
            err = claim(fixed);
            if (err == 0) return fixed;
        }
    }
    if (err == EEXIST || err == EISDIR || err == ELOOP || err == EPERM || err == EACCES) {
        static std::uint64_t counter = 0;
        for (int attempt = 0; attempt < 64; ++attempt) {
            const std::uint64_t salt = (static_cast<std::uint64_t>(::getpid()) << 32) ^
                                       static_cast<std::uint64_t>(std::time(nullptr)) ^
                                       (++counter * 0x9E3779B97F4A7C15ull);
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".tmp-%012llx",
                          static_cast<unsigned long long>(salt & 0xFFFFFFFFFFFFull));
            const auto candidate = WithSuffix(path, suffix);
            const int e = claim(candidate);
            if (e == 0) return candidate;
            if (e != EEXIST) {
                err = e;
                break;
            }
        }
    }
    errno = err;
    if (error) *error = ErrnoText("cannot create", fixed);
    return std::nullopt;
}

// Creates a new file beside `path` (exclusively, never through a symlink, owner-only) holding
// `bytes`, flushed. Returns its name, or nullopt with *error set and nothing left behind.
std::optional<std::filesystem::path> WriteTempSynced(const std::filesystem::path& path,
                                                     std::string_view bytes, std::string* error) {
    int fd = -1;
    auto temp = ClaimTempName(
        path,
        [&fd](const std::filesystem::path& candidate) {
            fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            return fd < 0 ? errno : 0;
        },
        error);
    if (!temp) return std::nullopt;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (!ok && error) *error = ErrnoText("cannot write", *temp);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (error) *error = ErrnoText("cannot flush", *temp);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = ErrnoText("cannot close", *temp);
    }
    if (!ok) {
        ::unlink(temp->c_str());
        return std::nullopt;
    }
    return temp;
}

// Makes 'backupPath' another name of the file at 'path' without a moment where the old
// backup is gone and the new one incomplete: link (or copy) to a side name, then rename.
bool RefreshBackup(const std::filesystem::path& path, const std::filesystem::path& backupPath,
                   std::string* error) {
    bool linkUnsupported = false;
    std::optional<std::filesystem::path> staging = ClaimTempName(
        backupPath,
        [&](const std::filesystem::path& candidate) {
            if (::link(path.c_str(), candidate.c_str()) == 0) return 0;
            const int e = errno;
            if (e == EEXIST) return e;
            linkUnsupported = true;  // some file systems have no hard links: copy instead
            return 0;
        },
        error);
    if (!staging) return false;
    if (linkUnsupported) {
        std::string readError;
        auto bytes = AtomicFile::Read(path, &readError);
        if (!bytes) {
            if (error) *error = readError;
            return false;
        }
        staging = WriteTempSynced(backupPath, *bytes, error);
        if (!staging) return false;
    }
    if (::rename(staging->c_str(), backupPath.c_str()) != 0) {
        if (error) *error = ErrnoText("cannot rename backup", backupPath);
        ::unlink(staging->c_str());
        return false;
    }
    return true;
}

// The stamp resolves whole seconds, so two files moved within one second get the same one;
// MoveAside then adds a number.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    return WithSuffix(path, ".tmp");
}

// fsync() needs a descriptor, and a read-only one will do for a folder. O_DIRECTORY makes the open
// fail when the path is something else.
bool AtomicFile::SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes,
                       const std::filesystem::path& backupPath, std::string* error) {
    const auto temp = WriteTempSynced(path, bytes, error);
    if (!temp) return false;
    if (!backupPath.empty()) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !RefreshBackup(path, backupPath, error)) {
            ::unlink(temp->c_str());
            return false;
        }
    }
    if (::rename(temp->c_str(), path.c_str()) != 0) {
        if (error) *error = ErrnoText("cannot replace", path);
        ::unlink(temp->c_str());
        return false;
    }
    // The rename is durable only once the folder entry is on disk.
    SyncDirectory(ParentOf(path));
#ifdef PEBBLEWICK_WEB
    // In a browser "on disk" is IndexedDB: the frame loop writes the change through.
    web::NoteStorageWritten();
#endif
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, std::string* error,
                                            std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot open", path);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = ErrnoText("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Tested before appending, so the string never outgrows maxBytes even if the file grows
        // while being read. A file of exactly maxBytes passes.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            if (error) *error = "file " + path.string() + " is too large";
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path,
                                                           std::string* error) {
    const std::string base = ".damaged-" + UtcStamp();
    // Tries at most 999 names: the bare stamp first, then "-2" up to "-999".
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const auto target = WithSuffix(path, attempt == 1 ? base : base + "-" + std::to_string(attempt));
        // link() fails with EEXIST instead of replacing, so an earlier damaged copy survives.
        if (::link(path.c_str(), target.c_str()) == 0) {
            // After the link the file has two names. If the old one cannot be removed, both remain
            // and the move counts as failed.
            if (::unlink(path.c_str()) != 0) {
                if (error) *error = ErrnoText("cannot remove", path);
                return std::nullopt;
            }
            SyncDirectory(ParentOf(path));
            return target;
        }
        if (errno == EEXIST) continue;
        // The source or its folder is gone, so neither another name nor the rename below could
        // help.
        if (errno == ENOENT) {
            if (error) *error = ErrnoText("cannot move aside", path);
            return std::nullopt;
        }
        // No hard links here: fall back to a rename onto a name checked to be free.
        struct stat st {};
        // rename() would silently replace an existing target, hence this check; lstat() also
        // counts a dangling symbolic link as taken.
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            SyncDirectory(ParentOf(path));
            return target;
        }
        if (error) *error = ErrnoText("cannot move aside", path);
        return std::nullopt;
    }
    if (error) *error = "too many damaged copies of " + path.string();
    return std::nullopt;
}

}  // namespace pw
