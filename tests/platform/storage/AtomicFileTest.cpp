// Replacing a file through a temporary one beside it, against whatever sits at the temporary
// names: a symlink planted there is never written through, and a leftover file, a dangling
// link or a directory never blocks the write.
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/services/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/TestTempDir.h"

namespace pw {
namespace {

using pw::testing::ReadBytes;
using pw::testing::TempDir;
using pw::testing::WriteBytes;

namespace fs = std::filesystem;

enum class Stray { SymlinkOutside, DanglingSymlink, LeftoverFile, Directory };

// Puts `stray` at `at`; `outside` is a file elsewhere that a symlink points to.
void Plant(Stray stray, const fs::path& at, const fs::path& outside) {
    switch (stray) {
        case Stray::SymlinkOutside:
            fs::create_symlink(outside, at);
            break;
        case Stray::DanglingSymlink:
            fs::create_symlink(at.parent_path() / "nowhere", at);
            break;
        case Stray::LeftoverFile:
            WriteBytes(at, "half a write");
            break;
        case Stray::Directory:
            fs::create_directories(at / "inside");
            break;
    }
}

TEST(AtomicFileTest, NothingAtTheTemporaryNamesIsWrittenThroughOrBlocksTheWrite) {
    for (Stray stray :
         {Stray::SymlinkOutside, Stray::DanglingSymlink, Stray::LeftoverFile, Stray::Directory}) {
        SCOPED_TRACE(static_cast<int>(stray));
        TempDir dir, elsewhere;
        const fs::path file = dir / "game.ws", backup = dir / "game.ws.bak", outside = elsewhere / "victim";
        WriteBytes(outside, "not yours");
        ASSERT_TRUE(AtomicFile::Write(file, "first", backup, nullptr));
        // Both temporary names: the file's own and the backup's staging name.
        Plant(stray, AtomicFile::TempPathFor(file), outside);
        if (stray != Stray::SymlinkOutside) Plant(stray, AtomicFile::TempPathFor(backup), outside);
        std::string error;
        ASSERT_TRUE(AtomicFile::Write(file, "second", backup, &error)) << error;
        EXPECT_EQ(ReadBytes(file), "second");
        EXPECT_EQ(ReadBytes(backup), "first");
        EXPECT_EQ(ReadBytes(outside), "not yours");
        struct stat st {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Only the stray directory may stay; no temporary file is left behind.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name == "game.ws" || name == "game.ws.bak") continue;
            EXPECT_TRUE(stray == Stray::Directory && entry.is_directory()) << name;
        }
    }
}

// The writers of the data folder share it: the preferences (as the cash history, the reminder,
// the game-service record and the exported save do) never follow a symlink at their temporary name.
TEST(AtomicFileTest, APlantedSymlinkAtThePreferencesTemporaryNameChangesNothingOutside) {
    Log::SetEchoToStderr(false);
    TempDir dir, elsewhere;
    Paths::SetDataDir(dir.path());
    Preferences::ResetForTests();
    const fs::path outside = elsewhere / "victim";
    WriteBytes(outside, "not yours");
    fs::create_symlink(outside, AtomicFile::TempPathFor(Preferences::FilePath()));
    Preferences::SetInt("consentSet", 1);
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(ReadBytes(outside), "not yours");
    Preferences::ResetForTests();
    EXPECT_EQ(Preferences::GetInt("consentSet"), 1);
    Paths::ResetForTests();
    Preferences::ResetForTests();
    Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace pw
