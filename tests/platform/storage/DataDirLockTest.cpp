// One game per data folder: a second lock on the folder is refused while the first is held,
// also from another process, and the folder is free again once the holder lets go or dies.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestTempDir.h"
#include "platform/storage/DataDirLock.h"

namespace pw::testing {
namespace {

using Outcome = DataDirLock::Outcome;

TEST(DataDirLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    const auto folder = dir / "data";  // made by the lock
    DataDirLock first, second;
    std::string why;
    ASSERT_EQ(first.Acquire(folder, &why), Outcome::Held) << why;
    EXPECT_EQ(second.Acquire(folder, &why), Outcome::HeldElsewhere);
    EXPECT_NE(why.find("already running"), std::string::npos) << why;
    EXPECT_NE(why.find(folder.string()), std::string::npos) << why;

    // Another process sees the same: it exits 1 when refused.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataDirLock other;
        ::_exit(other.Acquire(folder, nullptr) == Outcome::HeldElsewhere ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);

    first.Release();
    EXPECT_EQ(second.Acquire(folder, &why), Outcome::Held) << why;
}

TEST(DataDirLockTest, AHolderThatDiesLeavesTheFolderFree) {
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataDirLock held;
        if (held.Acquire(dir.path(), nullptr) != Outcome::Held) ::_exit(2);
        ::_exit(0);  // no destructor runs: the kernel drops the lock
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    DataDirLock lock;
    std::string why;
    EXPECT_EQ(lock.Acquire(dir.path(), &why), Outcome::Held) << why;
}

TEST(DataDirLockTest, AFolderThatCannotBeMadeIsReportedNotFatal) {
    TempDir dir;
    const auto blocker = dir / "file";
    { std::ofstream(blocker) << "x"; }
    DataDirLock lock;
    std::string why;
    EXPECT_EQ(lock.Acquire(blocker / "data", &why), Outcome::Unavailable);
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace pw::testing
