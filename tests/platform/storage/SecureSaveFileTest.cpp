#include "platform/storage/SecureSaveFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/TestTempDir.h"

namespace pw {
namespace {

using pw::testing::ReadBytes;
using pw::testing::TempDir;
using pw::testing::WriteBytes;

const std::string kPassword = "Ab3_-" + std::string(61, 'x');
const std::string kOtherPassword = "Zz9-_" + std::string(61, 'y');

// Damaged files are renamed within their own folder, so the parent must match too. Calling rfind
// with position 0 makes it a starts-with test: "game.ws.damaged-1" counts as a copy of "game.ws",
// while "game.ws.bak.damaged-1" does not.
bool IsDamagedCopyOf(const std::filesystem::path& moved, const std::filesystem::path& original) {
    return moved.parent_path() == original.parent_path() &&
           moved.filename().string().rfind(original.filename().string() + ".damaged-", 0) == 0;
}

// Saves without loading first, so the new file holds just this level. A second call on the same
// path pushes the first file into the backup. A failed ASSERT here leaves this helper but not the
// calling test, which then runs on.
void SaveState(const std::filesystem::path& file, int level) {
    SecureSaveFile save(file, kPassword);
    save.Set("level", level);
    ASSERT_TRUE(save.Save());
}

// A missing key yields -1, which no test saves, so lost contents show up as a failed comparison
// instead of an access to an empty optional.
int LoadedLevel(SecureSaveFile& save) {
    return save.Get("level").value_or(nlohmann::json(-1)).get<int>();
}

TEST(SecureSaveFileTest, RoundTripKeepsSaltAndChangesIvPerWrite) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SecureSaveFile save(file, kPassword);
    // Mixes a fraction, escaped quotes, a non-ASCII character and a nested array, so the round
    // trip covers JSON escaping and number types as well as plain keys.
    nlohmann::json record = {
        {"CurrentCash", 1234.5}, {"Name", "Grinder \"one\" \u00e9"}, {"Levels", {1, 2, 3}}};
    save.Set("QuillmoorStandardSaveFile", record);
    save.Set("other", 7);
    std::string error;
    ASSERT_TRUE(save.Save(&error)) << error;
    // The first image has to be read before the second Save replaces the file.
    const std::string first = ReadBytes(file);
    ASSERT_TRUE(save.Save(&error)) << error;
    const std::string second = ReadBytes(file);

    ASSERT_GE(first.size(), SecureSaveFile::kHeaderSize);
    EXPECT_EQ(first.substr(0, 4), "PWSV");
    // The offsets follow the file layout: magic in bytes 0 to 3, version in 4 and 5, iteration
    // count in 6 to 9, salt length in 10, salt in 11 to 26, IV in 28 to 39, then the ciphertext
    // from 40.
    EXPECT_EQ(first.substr(11, 16), second.substr(11, 16)) << "salt is kept across writes";
    EXPECT_NE(first.substr(28, 12), second.substr(28, 12)) << "every write has a fresh IV";
    EXPECT_EQ(first.find("CurrentCash"), std::string::npos) << "contents are encrypted";

    SecureSaveFile reloaded(file, kPassword);
    const SaveLoadResult result = reloaded.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::Loaded);
    EXPECT_TRUE(result.movedAside.empty());
    EXPECT_EQ(reloaded.Get("QuillmoorStandardSaveFile"), record);
    EXPECT_EQ(reloaded.Get("other"), nlohmann::json(7));
    EXPECT_FALSE(reloaded.Get("absent").has_value());
    reloaded.Remove("other");
    EXPECT_FALSE(reloaded.HasKey("other"));
}

TEST(SecureSaveFileTest, MissingFileIsANewGame) {
    TempDir dir;
    SecureSaveFile save(dir / "game.ws", kPassword);
    // Set before Load on purpose: a load that finds no file must still clear what the object held,
    // or values from an earlier game would leak into the new one.
    save.Set("stale", 1);
    const SaveLoadResult result = save.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::NotFound);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(save.Contents().empty());
}

TEST(SecureSaveFileTest, WrongPasswordIsDetectedAndFileKept) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 3);
    const std::string original = ReadBytes(file);

    SecureSaveFile other(file, kOtherPassword);
    const SaveLoadResult result = other.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::Damaged);
    EXPECT_NE(result.reason.find("authentication failed"), std::string::npos) << result.reason;
    // Reason texts may end up in front of a user or in a log, so neither the password tried nor
    // the right one may appear in them.
    EXPECT_EQ(result.reason.find(kOtherPassword), std::string::npos);
    EXPECT_EQ(result.reason.find(kPassword), std::string::npos);
    ASSERT_EQ(result.movedAside.size(), 1u);
    EXPECT_TRUE(IsDamagedCopyOf(result.movedAside[0], file));
    // The copy must be byte for byte the old file, because it can still be opened by whoever has
    // the right password.
    EXPECT_EQ(ReadBytes(result.movedAside[0]), original);
    EXPECT_TRUE(other.Contents().empty());
}

// One save, one byte changed: every position of header, ciphertext and tag is covered by
// the tag, so each must be refused with the matching reason.
TEST(SecureSaveFileTest, AnyFlippedByteIsDetected) {
    struct Case {
        const char* what;
        long offset;  // negative: from the end
        const char* reason;
    };
    // The reason depends on which check meets the change first. Magic, version and salt length are
    // compared by value. A changed low byte of the iteration count still gives a plausible number,
    // so only the tag catches it, whereas the high byte shifts the count by hundreds of millions.
    // The tag fills the last 16 bytes, which puts the last ciphertext byte at -17.
    const Case cases[] = {
        {"magic", 0, "bad magic"},
        {"format version", 4, "unsupported save format version"},
        {"iteration count, low byte", 6, "authentication failed"},
        {"iteration count, high byte", 9, "implausible"},
        {"salt length", 10, "implausible"},
        {"salt", 15, "authentication failed"},
        {"IV", 33, "authentication failed"},
        {"first ciphertext byte", 40, "authentication failed"},
        {"last ciphertext byte", -17, "authentication failed"},
        {"first tag byte", -16, "authentication failed"},
        {"last tag byte", -1, "authentication failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per case keeps the backup and moved-aside copies of one case out of the
        // next.
        TempDir dir;
        const auto file = dir / "game.ws";
        SaveState(file, 5);
        std::string bytes = ReadBytes(file);
        // A negative offset is converted to unsigned and wraps, and the addition wraps back: with
        // 100 bytes and -17 the index is 83.
        const std::size_t at = c.offset >= 0 ? static_cast<std::size_t>(c.offset) : bytes.size() + c.offset;
        // XOR with a non-zero value changes the byte whatever it held, which writing a fixed value
        // would not guarantee. The magic's first byte, 0x50, becomes 0x0a.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        WriteBytes(file, bytes);

        SecureSaveFile save(file, kPassword);
        const SaveLoadResult result = save.Load();
        EXPECT_EQ(result.status, SaveLoadStatus::Damaged);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        ASSERT_EQ(result.movedAside.size(), 1u);
        EXPECT_EQ(ReadBytes(result.movedAside[0]), bytes);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(SecureSaveFileTest, TruncatedFilesAreRefused) {
    // Each length stops in a different part: an empty file, inside the magic, inside the version,
    // inside the salt, right after the 40-byte header, and 15 bytes past it, one short of a full
    // tag.
    for (std::size_t keep : {0u, 3u, 5u, 20u, 40u, 55u}) {
        SCOPED_TRACE(keep);
        TempDir dir;
        const auto file = dir / "game.ws";
        SaveState(file, 1);
        // The read is an argument, so it finishes before WriteBytes truncates the same file.
        WriteBytes(file, ReadBytes(file).substr(0, keep));
        SecureSaveFile save(file, kPassword);
        EXPECT_EQ(save.Load().status, SaveLoadStatus::Damaged);
    }
}

TEST(SecureSaveFileTest, FutureFormatVersionGivesAClearReason) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 1);
    std::string bytes = ReadBytes(file);
    // The version is stored low byte first, so 2 followed by 0 reads as version 2; the other order
    // would give 512.
    bytes[4] = 2;
    bytes[5] = 0;
    WriteBytes(file, bytes);
    SecureSaveFile save(file, kPassword);
    const SaveLoadResult result = save.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::Damaged);
    EXPECT_NE(result.reason.find("unsupported save format version 2 (this build reads version 1)"),
              std::string::npos)
        << result.reason;
}

TEST(SecureSaveFileTest, DamagedMainFallsBackToBackupAndIsKept) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SecureSaveFile writer(file, kPassword);
    writer.Set("level", 1);
    ASSERT_TRUE(writer.Save());
    writer.Set("level", 2);
    ASSERT_TRUE(writer.Save());  // main holds 2, backup holds 1
    WriteBytes(file, "garbage that is not a save");

    SecureSaveFile save(file, kPassword);
    SaveLoadResult result = save.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::RestoredFromBackup);
    EXPECT_TRUE(result.ok());
    // Although the load succeeded, the reason still tells what was wrong with the main file.
    EXPECT_NE(result.reason.find("bad magic"), std::string::npos) << result.reason;
    EXPECT_EQ(LoadedLevel(save), 1);
    ASSERT_EQ(result.movedAside.size(), 1u);
    EXPECT_EQ(ReadBytes(result.movedAside[0]), "garbage that is not a save");

    // The next save becomes the main file and leaves the good backup alone.
    save.Set("level", 3);
    // The load moved the garbage away, so there is no main file to rotate and level 1 stays in the
    // backup.
    ASSERT_TRUE(save.Save());
    SecureSaveFile again(file, kPassword);
    EXPECT_EQ(again.Load().status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(again), 3);
    // The backup is a complete save file of its own, so it can be opened as if it were a main
    // file.
    SecureSaveFile backup(save.BackupPath(), kPassword);
    EXPECT_EQ(backup.Load().status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(backup), 1);
}

TEST(SecureSaveFileTest, ReadOnlyLoadReadsTheBackupAndMovesNothing) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 1);
    SaveState(file, 2);  // main holds 2, backup holds 1
    WriteBytes(file, "garbage that is not a save");
    // The temporary object serves only to work out the path; it neither loads nor saves.
    WriteBytes(SecureSaveFile(file, kPassword).TempPath(), "half a write");

    SecureSaveFile reader(file, kPassword);
    // The default mode would rename the damaged main file and delete the leftover temporary file.
    // Read-only mode has to leave both as they are, so their bytes are compared afterwards.
    const SaveLoadResult result = reader.Load(SecureSaveFile::LoadMode::ReadOnly);
    EXPECT_EQ(result.status, SaveLoadStatus::RestoredFromBackup);
    EXPECT_EQ(LoadedLevel(reader), 1);
    EXPECT_TRUE(result.movedAside.empty());
    EXPECT_EQ(ReadBytes(file), "garbage that is not a save");
    EXPECT_EQ(ReadBytes(reader.TempPath()), "half a write");
}

TEST(SecureSaveFileTest, BothFilesDamagedAreMovedAsideUnderDistinctNames) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 1);
    SaveState(file, 2);
    WriteBytes(file, "bad main");
    WriteBytes(dir / "game.ws.bak", "bad backup");

    SecureSaveFile save(file, kPassword);
    const SaveLoadResult result = save.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::Damaged);
    EXPECT_NE(result.reason.find("backup"), std::string::npos);
    // The order matters to callers: the main file's copy comes first, then the backup's.
    ASSERT_EQ(result.movedAside.size(), 2u);
    EXPECT_EQ(ReadBytes(result.movedAside[0]), "bad main");
    EXPECT_EQ(ReadBytes(result.movedAside[1]), "bad backup");

    // Damaged again within the same second: the earlier copy must survive.
    ASSERT_TRUE(save.Save());
    WriteBytes(file, "bad main, second time");
    // Just one path is expected this time, since the first load already moved the bad backup away
    // and the Save in between had no main file to rotate.
    const SaveLoadResult second = save.Load();
    EXPECT_EQ(second.status, SaveLoadStatus::Damaged);
    ASSERT_EQ(second.movedAside.size(), 1u);
    EXPECT_NE(second.movedAside[0], result.movedAside[0]);
    EXPECT_EQ(ReadBytes(result.movedAside[0]), "bad main");
    EXPECT_EQ(ReadBytes(second.movedAside[0]), "bad main, second time");
}

// Saving without a load over an unreadable main file must not turn it into the backup.
TEST(SecureSaveFileTest, SaveNeverRotatesAnUnreadableFileIntoTheBackup) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 1);
    SaveState(file, 2);
    WriteBytes(file, "damaged");

    // Without a Load this object knows nothing of the damage, so Save itself has to examine the
    // existing main file before rotating it.
    SecureSaveFile fresh(file, kPassword);
    fresh.Set("level", 9);
    ASSERT_TRUE(fresh.Save());

    SecureSaveFile backup(fresh.BackupPath(), kPassword);
    EXPECT_EQ(backup.Load().status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(backup), 1);
    bool keptDamaged = false;
    // Save returns no paths, so the copy has to be found by scanning the folder. The name filter
    // skips the new main file and the backup.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (IsDamagedCopyOf(entry.path(), file)) keptDamaged = ReadBytes(entry.path()) == "damaged";
    }
    EXPECT_TRUE(keptDamaged);
}

// A crash after the temporary file was written but before the rename leaves the old save in
// place; the leftover is ignored and cleaned up.
TEST(SecureSaveFileTest, LeftoverTempFileLosesNothing) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 4);
    SecureSaveFile save(file, kPassword);
    // The leftover begins with the right magic, so it looks like a save at first glance, yet it
    // must not be preferred to the finished main file.
    WriteBytes(save.TempPath(), "PWSV half-written");

    const SaveLoadResult result = save.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(save), 4);
    EXPECT_FALSE(std::filesystem::exists(save.TempPath()));

    save.Set("level", 5);
    ASSERT_TRUE(save.Save());
    SecureSaveFile again(file, kPassword);
    EXPECT_EQ(again.Load().status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(again), 5);
}

TEST(SecureSaveFileTest, SaveFailureReportsErrorAndKeepsOldFile) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 6);
    const std::string before = ReadBytes(file);
    SecureSaveFile save(file, kPassword);
    ASSERT_EQ(save.Load().status, SaveLoadStatus::Loaded);
    save.Set("level", 7);
    std::string error;
    {
        pw::testing::FileSizeLimit full(16);  // the disk fills up during the write
        EXPECT_FALSE(save.Save(&error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find(kPassword), std::string::npos);
    EXPECT_EQ(ReadBytes(file), before);
}

// A file the current password cannot open is tried with the other known ones before it counts
// as damaged, and the next write puts it under the current password.
TEST(SecureSaveFileTest, OtherKnownPasswordOpensTheFileAndTheWriteUsesTheCurrentOne) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 8);
    // The second argument is the password for writing; the list holds further ones to try when
    // reading.
    SecureSaveFile save(file, kOtherPassword, {kPassword});
    const SaveLoadResult result = save.Load();
    EXPECT_EQ(result.status, SaveLoadStatus::Loaded);
    EXPECT_TRUE(result.readWithOtherPassword);
    EXPECT_TRUE(result.movedAside.empty());
    EXPECT_EQ(LoadedLevel(save), 8);
    ASSERT_TRUE(save.Save());

    // This object gets no further passwords, so its successful load proves that the Save encrypted
    // the file anew.
    SecureSaveFile current(file, kOtherPassword);
    EXPECT_EQ(current.Load().status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(current), 8);
    SecureSaveFile backup(save.BackupPath(), kPassword);
    EXPECT_EQ(backup.Load().status, SaveLoadStatus::Loaded) << "the old file became the backup as it was";
}

// Main files that cannot be used, beside a good backup: each is moved aside (so it cannot
// block the next save) and the backup is read.
TEST(SecureSaveFileTest, UnusableMainIsMovedAsideAndSavingGoesOn) {
    struct Case {
        const char* what;
        void (*damage)(const std::filesystem::path&);
        const char* reason;
    };
    const Case cases[] = {
        {"a folder",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         },
         "not a regular file"},
        {"oversized",
         [](const std::filesystem::path& f) {
             std::filesystem::resize_file(f, SecureSaveFile::kMaxFileBytes + 1);
         },
         "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir / "game.ws";
        SaveState(file, 1);
        SaveState(file, 2);
        c.damage(file);
        SecureSaveFile save(file, kPassword);
        const SaveLoadResult result = save.Load();
        EXPECT_EQ(result.status, SaveLoadStatus::RestoredFromBackup);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(result.movedAside.size(), 1u);
        EXPECT_EQ(LoadedLevel(save), 1);
        save.Set("level", 3);
        std::string error;
        ASSERT_TRUE(save.Save(&error)) << error;
        ASSERT_EQ(save.MovedAsideCopies(10).size(), c.what == std::string("a folder") ? 0u : 1u)
            << "only regular files are offered as copies";
    }
}

// The caller found the loaded file useless and it could not be moved: it never becomes the
// backup.
TEST(SecureSaveFileTest, RejectedMainIsReplacedWithoutBecomingTheBackup) {
    TempDir dir;
    const auto file = dir / "game.ws";
    SaveState(file, 1);
    SaveState(file, 2);
    SecureSaveFile save(file, kPassword);
    ASSERT_EQ(save.Load().status, SaveLoadStatus::Loaded);
    std::string error;
    // No path comes back because nothing was moved. The object has to remember the rejection until
    // the next Save: an ordinary Save would make level 2 the backup, but here level 1 must stay
    // there.
    EXPECT_FALSE(save.RejectLoadedFile(file, /*moveAside=*/false, &error).has_value());
    save.Set("level", 3);
    ASSERT_TRUE(save.Save());
    SecureSaveFile backup(save.BackupPath(), kPassword);
    ASSERT_EQ(backup.Load().status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(backup), 1);
    SecureSaveFile main(file, kPassword);
    ASSERT_EQ(main.Load().status, SaveLoadStatus::Loaded);
    EXPECT_EQ(LoadedLevel(main), 3);
}

TEST(SecureSaveFileTest, ContentsNestedTooDeeplyAreDamaged) {
    const std::vector<unsigned char> key(32, 7), salt(SecureSaveFile::kSaltSize, 9);
    const auto lookup = [&](std::size_t i, const std::vector<unsigned char>&, std::uint32_t) {
        return i == 0 ? &key : nullptr;
    };
    for (int depth : {64, 65, 100000}) {
        SCOPED_TRACE(depth);
        const std::string plain = "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
        const std::string bytes =
            SecureSaveFile::EncodeText(plain, key, salt, SecureSaveFile::kKdfIterations);
        nlohmann::json out;
        std::string reason;
        const auto outcome = SecureSaveFile::Decode(bytes, lookup, &out, &reason);
        EXPECT_EQ(outcome == SecureSaveFile::ReadOutcome::Read, depth <= SecureSaveFile::kMaxJsonDepth)
            << reason;
    }
}

}  // namespace
}  // namespace pw
