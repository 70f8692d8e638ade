/*
 * Checks where the data and config folders end up, given the environment variables or explicit
 * overrides, and that they are created for the owner alone. The chosen paths are static state, so
 * tests reset them after changing the environment or when they finish with an override.
 */
#include "platform/storage/Paths.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/storage/TestTempDir.h"

namespace pw {
namespace {

// Sets an environment variable for the scope of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. A
        // variable that was unset stays distinct from an empty one.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

mode_t ModeOf(const std::filesystem::path& path) {
    // Zeroed first, so a failed stat gives mode 0 and the comparison with 0700 fails.
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(PathsTest, XdgFoldersAreUsedAndCreatedOwnerOnly) {
    pw::testing::TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    Paths::ResetForTests();
    EXPECT_EQ(Paths::DataDir(), dir / "data" / "pebblewick");
    EXPECT_EQ(Paths::ConfigDir(), dir / "config" / "pebblewick");
    EXPECT_EQ(ModeOf(dir / "data" / "pebblewick"), 0700u);
    EXPECT_EQ(ModeOf(dir / "config" / "pebblewick"), 0700u);
}

TEST(PathsTest, RelativeXdgValueFallsBackToHome) {
    pw::testing::TempDir dir;
    ScopedEnv home("HOME", dir.path().string());
    // The relative path and the empty string below are both treated as unset, so both folders are
    // placed under HOME.
    ScopedEnv data("XDG_DATA_HOME", "relative/data");
    ScopedEnv config("XDG_CONFIG_HOME", "");
    Paths::ResetForTests();
    EXPECT_EQ(Paths::DataDir(), dir / ".local/share/pebblewick");
    EXPECT_EQ(Paths::ConfigDir(), dir / ".config/pebblewick");
}

TEST(PathsTest, DataDirOverrideCarriesTheConfigDirUnlessItHasItsOwn) {
    pw::testing::TempDir dir;
    Paths::SetDataDir(dir / "custom");
    EXPECT_EQ(Paths::DataDir(), dir / "custom");
    EXPECT_EQ(Paths::ConfigDir(), dir / "custom");
    EXPECT_EQ(ModeOf(dir / "custom"), 0700u);
    Paths::SetConfigDir(dir / "cfg");
    EXPECT_EQ(Paths::DataDir(), dir / "custom");
    EXPECT_EQ(Paths::ConfigDir(), dir / "cfg");
    Paths::ResetForTests();
}

}  // namespace
}  // namespace pw
