// Bad files, bad keys and bad values in the local save, each as the player would meet it: the
// game starts, progress survives wherever a readable copy exists, nothing good is replaced by
// something worse, and the log says what happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "persistence/SaveTestSupport.h"
#include "platform/storage/SecureSaveFile.h"

namespace game {
namespace {

using game::testing::RandomSavePassword;

std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// Captures the log on top of the base fixture's save folder. Tests that try several cases call
// TearDown() and then SetUp() inside their loop to get a new folder per case; the two must stay
// paired, because the framework makes its own SetUp() call before the test body and its own
// TearDown() call after it.
class SaveRecoveryTest : public game::testing::SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        // The receiver writes into this object. SetUp() does not empty logged_, so a test that
        // counts lines clears it first, directly or through PlayTwoSaves().
        receiver_ = pw::Log::AddReceiver(
            [this](const std::string& text, const std::string&, pw::LogKind) { logged_.push_back(text); });
    }
    void TearDown() override {
        // The lambda holds `this`, so it has to be unregistered before the fixture object goes
        // away. Doing it before the base teardown also undoes SetUp() in reverse order.
        pw::Log::RemoveReceiver(receiver_);
        SaveFolderTest::TearDown();
    }

    // Copies the current settings so that only the two password fields change. Leaving out
    // `others` clears any list set by an earlier call, which is how a test makes an old key
    // unknown again.
    static void UsePasswords(const std::string& current, std::vector<std::string> others = {}) {
        pw::Settings settings = pw::Settings::Current();
        settings.savePassword = current;
        settings.otherSavePasswords = std::move(others);
        pw::Settings::SetCurrent(settings);
    }

    // A fresh start of the game: the loading scene and the game scene each load the save.
    static void StartGame() {
        // Drops what the controller holds in memory, so the values checked afterwards come from
        // disk. There is no reset between the two loads below: that is what lets tests check that
        // a problem is logged and announced once and not twice.
        SaveGameController::ResetForTests();
        for (int load = 0; load < 2; ++load) {
            SaveGameController::Setup();
            // A failed ASSERT returns from this function only, not from the test that called it;
            // the test goes on with its own checks.
            ASSERT_NO_THROW(SaveGameController::LoadLocalGame());
            ASSERT_NE(SaveGameController::GetSaveFile(), nullptr);
        }
    }

    // Two saves: cash 100 with 600 s of play (then the backup), cash 200 with 1200 s (the main file).
    void PlayTwoSaves() {
        // The amounts add up: 100 + 100 = 200 cash and 600 + 600 = 1200 s. Tests tell from the
        // cash alone which file was loaded, 200 for the main file and 100 for the backup.
        StartGame();
        SaveGameController::AddToCash(100);
        SaveGameController::AddToTotalTimePlayed(600);
        ASSERT_TRUE(SaveGameController::SaveGame());
        SaveGameController::AddToCash(100);
        SaveGameController::AddToTotalTimePlayed(600);
        ASSERT_TRUE(SaveGameController::SaveGame());
        // Resetting here means the files can be changed on disk while no loaded state is around,
        // and clearing the log leaves only lines from what the test does next.
        SaveGameController::ResetForTests();
        logged_.clear();
    }

    // Replaces `file` with an encrypted file under the current password whose decrypted
    // contents are exactly `plain`.
    static void WriteEncrypted(const std::filesystem::path& file, const std::string& plain) {
        // The same salt and iteration count go into both the key and the encoded file, since a
        // reader has to derive the same key again. The result therefore decrypts properly, and a
        // test reaches the checks on the contents instead of stopping at authentication.
        std::vector<unsigned char> salt(pw::SecureSaveFile::kSaltSize);
        for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<unsigned char>(std::rand());
        const auto key = pw::SecureSaveFile::DeriveKey(pw::Settings::Current().savePassword, salt,
                                                       pw::SecureSaveFile::kKdfIterations);
        const std::string bytes =
            pw::SecureSaveFile::EncodeText(plain, key, salt, pw::SecureSaveFile::kKdfIterations);
        // Checked before anything is removed, so a failed encoding leaves the existing file in
        // place.
        ASSERT_FALSE(bytes.empty());
        // Copes with a missing file or a folder at this path, and removes a link itself rather
        // than writing through it.
        std::filesystem::remove_all(file);
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // The record text is pasted in unchecked, so callers can pass something that is not a proper
    // record: "[1,2]" gives an object whose single member is that array.
    static std::string FileWithRecord(const std::string& recordJson) {
        return std::string("{\"") + SaveGameController::saveFileName + "\":" + recordJson + "}";
    }

    // The main file's record as JSON, for edits.
    nlohmann::json MainRecordJson() const {
        // Reads through a separate SecureSaveFile and not the controller, so the record comes back
        // as stored, without the repairs a game load makes. EXPECT is used because ASSERT cannot
        // return from a function with a result; if the record is absent the caller gets a null
        // JSON value.
        pw::SecureSaveFile raw(SavePath(), pw::Settings::Current().savePassword);
        EXPECT_EQ(raw.Load(pw::SecureSaveFile::LoadMode::ReadOnly).status, pw::SaveLoadStatus::Loaded);
        return raw.Get(SaveGameController::saveFileName).value_or(nlohmann::json());
    }

    // The failure results, -1 for a file that does not load and -2 for a record that does not
    // convert, are below the 100 that tests look for, so an unreadable backup fails those checks
    // too.
    double BackupCash() const {
        pw::SecureSaveFile raw(SavePath().string() + ".bak", pw::Settings::Current().savePassword);
        if (!raw.Load(pw::SecureSaveFile::LoadMode::ReadOnly).ok()) return -1;
        SaveFileModel record;
        std::string error;
        if (!JsonTextForm::FromJson(*raw.Get(SaveGameController::saveFileName), &record, &error)) return -2;
        return record.CurrentCash;
    }

    // Counts lines, not occurrences: the comparison adds 0 or 1, so a line holding the text twice
    // still counts once.
    int LogLinesMentioning(const std::string& text) const {
        int count = 0;
        for (const auto& line : logged_) count += line.find(text) != std::string::npos;
        return count;
    }

    std::vector<std::string> logged_;
    int receiver_ = 0;
};

// Main files the game cannot use, each with a good backup (cash 100) beside it.
TEST_F(SaveRecoveryTest, BadMainFileFallsBackToTheBackupAndSavingGoesOn) {
    struct Case {
        const char* name;
        std::function<void(SaveRecoveryTest&, const std::filesystem::path&)> damage;
        const char* logged;
        bool needsNonRoot = false;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](SaveRecoveryTest&, const std::filesystem::path& main) {
             std::filesystem::remove(main);
             std::filesystem::create_directories(main / "inside");
         },
         "not a regular file"},
        {"a link to nowhere",
         [](SaveRecoveryTest&, const std::filesystem::path& main) {
             std::filesystem::remove(main);
             std::filesystem::create_symlink(main.parent_path() / "gone", main);
         },
         "cannot open"},
        {"no permission to read it",
         [](SaveRecoveryTest&, const std::filesystem::path& main) { ::chmod(main.c_str(), 0); }, "Permission",
         true},
        {"larger than the size limit",
         [](SaveRecoveryTest&, const std::filesystem::path& main) {
             std::filesystem::resize_file(main, pw::SecureSaveFile::kMaxFileBytes + 1);
         },
         "too large"},
        {"nested 100000 levels deep",
         [](SaveRecoveryTest&, const std::filesystem::path& main) {
             WriteEncrypted(main, FileWithRecord(std::string(100000, '[') + std::string(100000, ']')));
         },
         "nested deeper than 64"},
        {"an empty record",
         [](SaveRecoveryTest&, const std::filesystem::path& main) {
             WriteEncrypted(main, FileWithRecord("{}"));
         },
         "holds none of the save record's members"},
        {"a record with only a type tag",
         [](SaveRecoveryTest&, const std::filesystem::path& main) {
             WriteEncrypted(main, FileWithRecord(R"({"$type":"Pebblewick.SaveFileModel"})"));
         },
         "holds none of the save record's members"},
        {"a record that is no object",
         [](SaveRecoveryTest&, const std::filesystem::path& main) {
             WriteEncrypted(main, FileWithRecord("[1,2]"));
         },
         "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0) continue;  // root reads every file
        TearDown();
        SetUp();
        PlayTwoSaves();
        c.damage(*this, SavePath());

        StartGame();
        EXPECT_EQ(SaveGameController::GetCurrentCash(), 100) << "the backup's progress";
        EXPECT_EQ(LogLinesMentioning(c.logged), 1) << ::testing::PrintToString(logged_);
        EXPECT_NE(SaveGameController::GetPendingNotice().find("kept as"), std::string::npos)
            << SaveGameController::GetPendingNotice();
        EXPECT_EQ(MovedAside(dir_).size(), 1u) << "the bad file is kept, not deleted";

        SaveGameController::AddToCash(5);
        ASSERT_TRUE(SaveGameController::SaveGame()) << "saving goes on";
        EXPECT_GE(BackupCash(), 100) << "the backup was not replaced by the bad file";
        StartGame();
        EXPECT_EQ(SaveGameController::GetCurrentCash(), 105);
        EXPECT_FALSE(SaveGameController::HasLoadProblem()) << SaveGameController::GetLoadProblem();
    }
}

// A main file that decrypts but holds no valid record, and cannot be moved aside (every free
// name for a damaged copy is taken): it is never rotated into the backup.
TEST_F(SaveRecoveryTest, InvalidMainThatCannotBeMovedNeverBecomesTheBackup) {
    PlayTwoSaves();
    WriteEncrypted(SavePath(), FileWithRecord(R"({"CurrentCash":"a lot"})"));
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 1; t <= now + 4; ++t) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        for (int n = 1; n < 1000; ++n) {
            std::ofstream(SavePath().string() + ".damaged-" + stamp +
                          (n == 1 ? "" : "-" + std::to_string(n)));
        }
    }

    StartGame();
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 100) << "the good backup, not a new game";
    EXPECT_EQ(LogLinesMentioning("could not move it aside"), 1) << ::testing::PrintToString(logged_);
    EXPECT_EQ(BackupCash(), 100);
    SaveGameController::AddToCash(1);
    ASSERT_TRUE(SaveGameController::SaveGame());
    ASSERT_TRUE(SaveGameController::SaveGame());
    EXPECT_GE(BackupCash(), 100) << "only good saves become the backup";
}

// A record whose values are out of range or damaged loads with each value repaired, the rest
// kept; each repair is logged once with the field's name, though the game loads twice.
TEST_F(SaveRecoveryTest, BadValuesAreRepairedOnLoadAndLoggedOnce) {
    const GrinderModel& graphite = *GrinderData::GetMaterialData(ElementType::Graphite);
    struct Case {
        const char* pointer;
        nlohmann::json bad;
        std::function<double()> loaded;
        double expected;
    };
    const auto grinder = [] { return SaveGameController::GetGrinderSaveData(ElementType::Graphite); };
    const auto material = [] { return SaveGameController::GetMaterialSaveData(ElementType::Graphite); };
    const Case cases[] = {
        {"/GrinderData/Graphite/CurrentTeethCountLevel", 100000,
         [&] { return grinder()->CurrentTeethCountLevel; }, static_cast<double>(graphite.MaxTeethLevel)},
        {"/GrinderData/Graphite/CurrentTeethCountLevel", 2147483647,
         [&] { return grinder()->CurrentTeethCountLevel; }, static_cast<double>(graphite.MaxTeethLevel)},
        {"/GrinderData/Graphite/SpinLevel", 1e30, [&] { return grinder()->SpinLevel; },
         graphite.MaxSpinLevel},
        {"/MaterialData/Graphite/SpawnTimeLevel", -3, [&] { return material()->SpawnTimeLevel; }, 0},
        {"/CurrentCash", -50, [] { return SaveGameController::GetCurrentCash(); }, 0},
        {"/CurrentGems", "NaN", [] { return SaveGameController::GetCurrentGems(); }, 0},
        {"/TotalTimePlayed", -10, [] { return SaveGameController::GetTotalTimePlayed(); }, 0},
        {"/SoundVolume", -3, [] { return SaveGameController::GetSoundVolume(); }, 0},
        {"/MusicVolume", 7, [] { return SaveGameController::GetMusicVolume(); }, 1},
        {"/MusicVolume", "Infinity", [] { return SaveGameController::GetMusicVolume(); }, 0.5},
        {"/OverDriveModel/OverdriveCooldownTime", "-Infinity",
         [] { return SaveGameController::GetOverDriveModel()->OverdriveCooldownTime; }, 5},
        {"/GeneralUpgradeModel/IncreaseBombChanceLevel", 1e9,
         [] { return SaveGameController::GetGeneralUpgradeModel()->IncreaseBombChanceLevel; }, 500},
        {"/StatsModel/TotalBombsUsed", -1, [] { return SaveGameController::GetStatsModel()->TotalBombsUsed; },
         0},
        {"/ElementsCollected/Graphite", -4,
         [] { return SaveGameController::GetElementCollected(ElementType::Graphite); }, 0},
        // An element number the enumeration does not have costs only that field.
        {"/SelectedTeethType", 99, [] { return ToIndex(SaveGameController::GetSelctedTeethType()); }, 0},
        {"/GrinderData/Graphite/ElementType", -7, [&] { return grinder()->Unlocked ? 1.0 : 0.0; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.bad.dump());
        TearDown();
        SetUp();
        StartGame();
        SaveGameController::AddToCash(200);
        SaveGameController::GetMaterialSaveData(ElementType::Graphite)->GravityLevel = 1;
        ASSERT_TRUE(SaveGameController::SaveGame());
        nlohmann::json record = MainRecordJson();
        record["ElementsCollected"]["Graphite"] = 2;
        record[nlohmann::json::json_pointer(c.pointer)] = c.bad;
        WriteEncrypted(SavePath(), FileWithRecord(record.dump()));
        logged_.clear();

        StartGame();
        EXPECT_EQ(c.loaded(), c.expected);
        EXPECT_EQ(SaveGameController::GetMaterialSaveData(ElementType::Graphite)->GravityLevel, 1.0f)
            << "the rest of the record is kept";
        std::string field = c.pointer;
        field = field.substr(field.rfind('/') + 1);
        EXPECT_EQ(LogLinesMentioning(field + ": "), 1) << ::testing::PrintToString(logged_);
        EXPECT_TRUE(MovedAside(dir_).empty());
    }
}

// A signed 64-bit count of nanoseconds from 1970 reaches from about 1677 to 2262, and a date
// beyond that would wrap to a wrong but plausible time. The third date is 23:00 on 31 December
// 2262 in UTC, so it is still out of range once its offset is applied.
TEST_F(SaveRecoveryTest, DateOutsideTheClocksRangeIsRefusedNotWrapped) {
    for (const char* date : {"9999-12-31T23:59:59Z", "1601-01-01T00:00:00Z", "2263-01-01T00:00:00+01:00"}) {
        SCOPED_TRACE(date);
        TearDown();
        SetUp();
        StartGame();
        SaveGameController::AddToCash(200);
        ASSERT_TRUE(SaveGameController::SaveGame());
        nlohmann::json record = MainRecordJson();
        record["LastTimePlayed"] = date;
        WriteEncrypted(SavePath(), FileWithRecord(record.dump()));
        logged_.clear();

        // The refused date is replaced by the time of loading, which cannot be known exactly, so
        // it is bracketed by clock readings from before and after the start.
        const DateTime before = Now();
        StartGame();
        EXPECT_EQ(SaveGameController::GetCurrentCash(), 200);
        EXPECT_GE(SaveGameController::GetLastTimePlayed(), before);
        EXPECT_LE(SaveGameController::GetLastTimePlayed(), Now());
        EXPECT_EQ(LogLinesMentioning("LastTimePlayed"), 1) << ::testing::PrintToString(logged_);
    }
}

// A typo in the configured password: the game falls back to the key file, cannot open the save
// and starts a new game. Once the typo is fixed the old save, kept aside, comes back.
TEST_F(SaveRecoveryTest, WrongKeyKeepsTheSaveAndTheRightKeyBringsItBack) {
    const std::string configured = RandomSavePassword();
    const std::string keyFile = RandomSavePassword();
    UsePasswords(configured);
    PlayTwoSaves();

    UsePasswords(keyFile);  // the typo made the configured one invalid
    StartGame();
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 0) << "nothing it can open: a new game";
    // The main file and its backup, both written under the password that is now unknown.
    EXPECT_EQ(MovedAside(dir_).size(), 2u);
    EXPECT_NE(SaveGameController::GetPendingNotice().find("new game"), std::string::npos);
    EXPECT_GE(LogLinesMentioning("authentication failed"), 1);
    SaveGameController::AddToCash(7);
    // Only 60 s of play, far less than the 1200 s of the old save, so play time decides clearly
    // between them later.
    SaveGameController::AddToTotalTimePlayed(60);
    ASSERT_TRUE(SaveGameController::SaveGame());

    // The new game was saved under keyFile, so that key has to stay known for its save to be
    // readable and compared with the ones kept aside.
    UsePasswords(configured, {keyFile});  // fixed; the key file's key is still known
    StartGame();
    // The candidates have 1200 s, 600 s and 60 s of play, with 200, 100 and 7 cash. The longest
    // wins, and its 1200 s is the "0 h 20 min" in the notice.
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 200) << "the save with the most play time";
    EXPECT_NE(SaveGameController::GetPendingNotice().find("0 h 20 min"), std::string::npos)
        << SaveGameController::GetPendingNotice();
    ASSERT_TRUE(SaveGameController::SaveGame());
    EXPECT_EQ(MovedAside(dir_).size(), 2u) << "nothing was deleted";

    // And it stays: the next start loads it as the save file, under the configured password.
    UsePasswords(configured);
    // Empties the notice of the recovery, so the last check concerns only the start that follows.
    SaveGameController::TakePendingNotice();
    StartGame();
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 200);
    EXPECT_FALSE(SaveGameController::HasLoadProblem()) << SaveGameController::GetLoadProblem();
    EXPECT_TRUE(SaveGameController::GetPendingNotice().empty()) << SaveGameController::GetPendingNotice();
}

// The save file lost, its real game kept aside behind many newer damaged copies (a start that set
// both aside again and again): recovery looks at every copy, not only the newest.
TEST_F(SaveRecoveryTest, TheGameBehindManyNewerDamagedCopiesIsFound) {
    StartGame();
    SaveGameController::AddToCash(321);
    SaveGameController::AddToTotalTimePlayed(5000);
    ASSERT_TRUE(SaveGameController::SaveGame());
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    const auto real = dir_ / (std::string(SaveGameController::saveFilePath) + ".damaged-20260101T000000Z");
    std::filesystem::rename(SavePath(), real);
    std::filesystem::last_write_time(real, old);
    std::filesystem::remove(dir_ / (std::string(SaveGameController::saveFilePath) + ".bak"));
    for (int i = 0; i < 20; ++i) {
        const auto junk = dir_ / (std::string(SaveGameController::saveFilePath) + ".damaged-20260102T0000" +
                                  std::to_string(10 + i) + "Z");
        std::ofstream(junk) << "PWSV not a save " << i;
    }
    StartGame();
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 321) << SaveGameController::GetLoadProblem();
}

// A key from the list of others is a normal way to open a save: the main file's 200 is loaded, not
// the backup's 100, with nothing moved aside and no notice for the player.
TEST_F(SaveRecoveryTest, SaveWrittenUnderAnotherKnownKeyOpensWithoutDamage) {
    const std::string keyFile = RandomSavePassword();
    UsePasswords(keyFile);
    PlayTwoSaves();
    UsePasswords(RandomSavePassword(), {keyFile});  // a password configured later
    StartGame();
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 200);
    EXPECT_TRUE(MovedAside(dir_).empty());
    EXPECT_FALSE(SaveGameController::HasLoadProblem()) << SaveGameController::GetLoadProblem();
    EXPECT_TRUE(SaveGameController::GetPendingNotice().empty());
}

TEST_F(SaveRecoveryTest, NoticeIsTakenOnce) {
    PlayTwoSaves();
    // Overwrites the main file with plain text that is not in the encrypted format, which forces
    // the fall back to the backup.
    std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << "garbage";
    StartGame();
    const std::string notice = SaveGameController::TakePendingNotice();
    EXPECT_NE(notice.find("its backup"), std::string::npos) << notice;
    EXPECT_EQ(notice.find('\n'), std::string::npos) << "one notice though the game loaded twice: " << notice;
    EXPECT_TRUE(SaveGameController::TakePendingNotice().empty());
    // The test itself has not saved since the damage, so a start without a notice shows that the
    // recovered progress was written to the main file during the earlier start.
    StartGame();
    EXPECT_TRUE(SaveGameController::GetPendingNotice().empty()) << "recovered once, written back";
}

TEST_F(SaveRecoveryTest, PrintSaveOnAMissingFolderCreatesNothing) {
    // Two levels are missing, and the check below looks at the upper one, so creating even the
    // parent folder would fail the test.
    const std::filesystem::path missing = dir_ / "not" / "there";
    app::Options options;
    options.printSave = true;
    options.dataDir = missing.string();
    EXPECT_EQ(app::RunGame(options), 1) << "no save to print";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "not"));
    // The run was pointed at a folder of its own, so the paths are reset to keep that choice from
    // reaching later tests in the same process.
    pw::Paths::ResetForTests();
}

}  // namespace
}  // namespace game
