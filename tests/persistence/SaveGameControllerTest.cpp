/*
 * Drives the static SaveGameController against a real save folder, from first start through
 * saving, wallet changes and cloud copies to damaged files. The controller owns one live record
 * that its getters hand out by pointer, and its hooks and events are shared state as well, so
 * tests reset or unsubscribe whatever they leave behind. Setup has to come before LoadLocalGame.
 * LoadCloudGame works without it, and several tests use it as a short way to put a chosen record
 * in place. Where the disk matters, the record is unloaded or read separately, so that memory
 * can't stand in for the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "persistence/SaveTestSupport.h"
#include "platform/storage/SecureSaveFile.h"

namespace game {
namespace {

using game::testing::FullyPopulatedRecord;
using SaveGameControllerTest = game::testing::SaveFolderTest;

// Counts firings of the two wallet events.
struct WalletWatcher {
    int cash = 0;
    int gems = 0;
    void OnCash() { ++cash; }
    void OnGems() { ++gems; }
};

// Matches on a part of the name, so a moved-aside main file and a moved-aside backup both count.
// Subfolders are not searched.
std::vector<std::filesystem::path> DamagedFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// Changes one byte in place and keeps the file's length. XOR with a non-zero value is certain to
// alter the byte. The file must have at least 20 bytes.
void FlipByteNearEnd(const std::filesystem::path& file) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f);
    f.seekg(-20, std::ios::end);
    const char c = static_cast<char>(f.get());
    // Reading moved the position on by one, and a file stream also needs a seek between a read and
    // a write.
    f.seekp(-20, std::ios::end);
    f.put(static_cast<char>(c ^ 0x5A));
}

// Reads the record from disk and leaves the live one alone. An ASSERT can't be used in a function
// that returns a value, so a failed read is reported and the function still returns.
double LocalCash() {
    SaveFileModel onDisk;
    std::string error;
    EXPECT_TRUE(SaveGameController::ReadLocalRecord(&onDisk, &error)) << error;
    return onDisk.CurrentCash;
}

TEST_F(SaveGameControllerTest, LoadBeforeSetupRaisesTheFixedMessage) {
    try {
        SaveGameController::LoadLocalGame();
        FAIL() << "no error raised";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "BoilerPlateSaveGameController.LoadLocalGame, Call Setup() first!");
    }
    // The refused call must not leave a half-made record behind.
    EXPECT_EQ(SaveGameController::GetSaveFile(), nullptr);
}

// A missing file is the normal first start and not a load problem. The new game is completed with
// locked entries in memory, and the file appears with the first SaveGame.
TEST_F(SaveGameControllerTest, NoFileStartsAFilledInNewGameAndWritesNothing) {
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    const SaveFileModel* r = SaveGameController::GetSaveFile();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(SaveGameController::HasLoadProblem());
    EXPECT_EQ(r->MaterialData.size(), static_cast<std::size_t>(kElementTypeCount));
    EXPECT_EQ(r->GrinderData.size(), static_cast<std::size_t>(kElementTypeCount));
    EXPECT_TRUE(r->MaterialData.at(ElementType::Graphite).Unlocked);
    EXPECT_FALSE(r->MaterialData.at(ElementType::Sodium).Unlocked);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(SaveGameController::GetLocalSavePath(), SavePath());
}

TEST_F(SaveGameControllerTest, SaveFollowsItsOrderAndTheRecordComesBackWhole) {
    std::vector<std::string> steps;
    DateTime stampSeenByCloud{};
    SaveGameController::Hooks().reportMostTimePlayed = [&](float seconds) {
        steps.push_back("leaderboard " + std::to_string(static_cast<int>(seconds)));
        // Read during the leaderboard step, before the save sets its new time. The cloud step
        // compares against it to show that the stamp was set in between.
        stampSeenByCloud = SaveGameController::GetLastTimePlayed();
    };
    SaveGameController::Hooks().saveCloudSave = [&] {
        steps.push_back("cloud");
        EXPECT_GT(SaveGameController::GetLastTimePlayed(), stampSeenByCloud) << "stamped before the upload";
        // This can be checked because it is the first save in an empty folder: any file found here
        // would have been written by this very call.
        EXPECT_FALSE(std::filesystem::exists(SavePath())) << "local file written after the upload started";
    };

    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    SaveFileModel populated = FullyPopulatedRecord();
    *SaveGameController::GetSaveFile() = populated;
    ASSERT_TRUE(SaveGameController::SaveGame());
    EXPECT_EQ(steps, (std::vector<std::string>{"leaderboard 98765", "cloud"}));
    const SaveFileModel saved = *SaveGameController::GetSaveFile();
    EXPECT_GT(saved.LastTimePlayed, populated.LastTimePlayed);

    // The cloud hook expects that no local file exists, which no longer holds for a second save,
    // so the hooks are cleared first.
    SaveGameController::Hooks() = {};
    ASSERT_TRUE(SaveGameController::SaveGame());
    const DateTime second = SaveGameController::GetLastTimePlayed();
    EXPECT_GT(second, saved.LastTimePlayed);

    // Dropping the live record makes sure that the comparison below is with what was read from
    // disk.
    SaveGameController::UnloadGame();
    EXPECT_EQ(SaveGameController::GetSaveFile(), nullptr);
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    SaveFileModel expected = saved;
    // The time stamp is the one field the second save changed. The rest must match the record as
    // it stood after the first save.
    expected.LastTimePlayed = second;
    EXPECT_EQ(*SaveGameController::GetSaveFile(), expected);
    EXPECT_FALSE(SaveGameController::HasLoadProblem());
}

TEST_F(SaveGameControllerTest, WalletMovesBalanceAndOneStatisticThenFires) {
    struct Case {
        const char* name;
        // The wallet operations are static and share one signature, so a row can name the one it
        // tests by function pointer.
        void (*operation)(double);
        double amount;
        double cash, gems;  // wallet after, starting from 1000 each
        double made, spent, earned, gemsSpent;
        int cashEvents, gemEvents;
    };
    // The Adjust functions add the signed amount to the balance and subtract it from the spent
    // total. Spending 100 gives 1000 - 100 = 900 cash and 100 spent. A refund of 40 gives 1040
    // cash and -40 spent, so it lowers the spent total and leaves the total made alone. Gems work
    // the same way: +3 gives 1003 and -3.
    const Case cases[] = {
        {"AddToCash", &SaveGameController::AddToCash, 100, 1100, 1000, 100, 0, 0, 0, 1, 0},
        {"AdjustCurrentCash spend", &SaveGameController::AdjustCurrentCash, -100, 900, 1000, 0, 100, 0, 0, 1,
         0},
        {"AdjustCurrentCash refund", &SaveGameController::AdjustCurrentCash, 40, 1040, 1000, 0, -40, 0, 0, 1,
         0},
        {"AddCurrentGems", &SaveGameController::AddCurrentGems, 5, 1000, 1005, 0, 0, 5, 0, 0, 1},
        {"AdjustCurrentGems spend", &SaveGameController::AdjustCurrentGems, -250, 1000, 750, 0, 0, 0, 250, 0,
         1},
        {"AdjustCurrentGems positive", &SaveGameController::AdjustCurrentGems, 3, 1000, 1003, 0, 0, 0, -3, 0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record in each round puts the statistics back to zero, so the expected totals
        // stem from one operation.
        SaveFileModel record;
        record.CurrentCash = 1000;
        record.CurrentGems = 1000;
        SaveGameController::LoadCloudGame(record);
        WalletWatcher watcher;
        // Subscribing after the load keeps anything the load might fire out of the counts.
        EventsController::SubscribeCurrentCashChanged(&watcher, &WalletWatcher::OnCash);
        EventsController::SubscribeCurrentGemsChanged(&watcher, &WalletWatcher::OnGems);

        c.operation(c.amount);

        EXPECT_EQ(SaveGameController::GetCurrentCash(), c.cash);
        EXPECT_EQ(SaveGameController::GetCurrentGems(), c.gems);
        const StatsModel& stats = *SaveGameController::GetStatsModel();
        EXPECT_EQ(stats.TotalMoneyMade, c.made);
        EXPECT_EQ(stats.TotalMoneySpent, c.spent);
        EXPECT_EQ(stats.TotalGemsEarned, c.earned);
        EXPECT_EQ(stats.TotalGemsSpent, c.gemsSpent);
        EXPECT_EQ(watcher.cash, c.cashEvents);
        EXPECT_EQ(watcher.gems, c.gemEvents);
        // The watcher dies at the end of this round, and its handlers must be gone before a later
        // event could call into it.
        EventsController::RemoveAllListeners();
    }
}

// A handler reads the wallet back through the controller, so the event may fire only after both
// the balance and the statistic are updated. The start value -1 tells a handler that never ran
// from one that saw 0. AddToCash must also create the missing statistics, or the 7 would be lost.
TEST_F(SaveGameControllerTest, WalletEventSeesTheUpdatedBalanceAndStatistic) {
    struct Probe {
        double cash = -1, made = -1;
        void OnCash() {
            cash = SaveGameController::GetCurrentCash();
            made = SaveGameController::GetStatsModel()->TotalMoneyMade;
        }
    } probe;
    SaveFileModel record;
    record.StatsModel.reset();  // an old file without statistics
    SaveGameController::LoadCloudGame(record);
    EventsController::SubscribeCurrentCashChanged(&probe, &Probe::OnCash);
    SaveGameController::AddToCash(7);
    EXPECT_EQ(probe.cash, 7);
    EXPECT_EQ(probe.made, 7);
}

// Two kinds of getter exist. Those for statistics and tutorial create a missing sub-record and
// store it in the live record. The others return null and create nothing, so their callers have to
// check.
TEST_F(SaveGameControllerTest, SubRecordGettersFollowTheirNullRules) {
    SaveFileModel record;
    record.StatsModel.reset();
    record.TutorialModel.reset();
    record.OverDriveModel.reset();
    record.GeneralUpgradeModel.reset();
    record.AdDataModel.reset();
    SaveGameController::LoadCloudGame(record);
    SaveFileModel& live = *SaveGameController::GetSaveFile();

    StatsModel* stats = SaveGameController::GetStatsModel();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(*stats, StatsModel{});
    // Comparing addresses shows that the getter handed out the stored object. A temporary copy
    // would lose whatever a caller writes to it.
    EXPECT_EQ(stats, &*live.StatsModel) << "created and stored";
    TutorialModel* tutorial = SaveGameController::GetTutorialModel();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->FirstTimeRun);
    EXPECT_EQ(tutorial, &*live.TutorialModel);

    EXPECT_EQ(SaveGameController::GetOverDriveModel(), nullptr);
    EXPECT_EQ(SaveGameController::GetGeneralUpgradeModel(), nullptr);
    EXPECT_EQ(SaveGameController::GetAdDataModel(), nullptr);
    EXPECT_EQ(SaveGameController::GetConsentModel(), nullptr);
    EXPECT_FALSE(live.OverDriveModel || live.GeneralUpgradeModel || live.AdDataModel || live.Consent);

    SaveGameController::SaveConsent(ConsentModel{true, false, "header", "footer", "toggle"});
    ASSERT_NE(SaveGameController::GetConsentModel(), nullptr);
    EXPECT_EQ(SaveGameController::GetConsentModel()->ConsentFooter, "footer");

    // Changes through a getter land in the live record.
    stats->TotalBombsUsed += 1;
    EXPECT_EQ(live.StatsModel->TotalBombsUsed, 1);
}

// Three rules apply to a missing key. The entry getters return null, the collected count reads as
// 0 without adding the key, and the two furnance counters read as 0 and do add it.
TEST_F(SaveGameControllerTest, ElementCountsAndEntriesFollowTheirMissingKeyRules) {
    SaveGameController::LoadCloudGame(SaveFileModel{});  // not filled in: only Graphite entries
    SaveFileModel& live = *SaveGameController::GetSaveFile();

    EXPECT_NE(SaveGameController::GetMaterialSaveData(ElementType::Graphite), nullptr);
    EXPECT_EQ(SaveGameController::GetMaterialSaveData(ElementType::Sodium), nullptr);
    EXPECT_EQ(SaveGameController::GetGrinderSaveData(ElementType::Sodium), nullptr);
    SaveGameController::GetGrinderSaveData(ElementType::Graphite)->SpinLevel = 4;
    EXPECT_EQ(live.GrinderData.at(ElementType::Graphite).SpinLevel, 4.0f);

    EXPECT_EQ(SaveGameController::GetElementCollected(ElementType::Tin), 0);
    EXPECT_TRUE(live.ElementsCollected.empty()) << "reading a count does not create it";
    // Adjusting creates the count when it is missing: 0 + 3 - 1 = 2.
    SaveGameController::AdjustElementCollected(ElementType::Tin, 3);
    SaveGameController::AdjustElementCollected(ElementType::Tin, -1);
    EXPECT_EQ(SaveGameController::GetElementCollected(ElementType::Tin), 2);

    EXPECT_EQ(SaveGameController::GetMaterialFurnanceTimesUpgraded(ElementType::Gold), 0);
    // Unlike the collected count, this read has left a zero entry in the record, where a later
    // save will include it.
    ASSERT_TRUE(live.MaterialFurnanceTimesUpgraded.contains(ElementType::Gold));
    SaveGameController::IncreaseMaterialFurnanceTimesUpgraded(ElementType::Gold, 2.5);
    EXPECT_EQ(SaveGameController::GetMaterialFurnanceTimesUpgraded(ElementType::Gold), 2.5);
    EXPECT_EQ(SaveGameController::GetGrinderFurnanceTimesUpgraded(ElementType::Iron), 0);
    ASSERT_TRUE(live.GrinderFurnanceTimesUpgraded.contains(ElementType::Iron));
    EXPECT_TRUE(live.GrinderFurnanceTimesUpgraded.size() == 1 &&
                live.MaterialFurnanceTimesUpgraded.size() == 1);
}

// Without a record the reads return fallbacks, such as the default volume of 0.5, a null pointer
// or 0, and SaveGame reports false. Callers can therefore run before a game is loaded.
TEST_F(SaveGameControllerTest, CloudNameAndReadsWithoutARecord) {
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::nullopt);
    EXPECT_EQ(SaveGameController::GetSoundVolume(), 0.5f);
    EXPECT_EQ(SaveGameController::GetStatsModel(), nullptr);
    SaveGameController::AddToCash(5);  // nothing to change, nothing fired
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 0);
    EXPECT_FALSE(SaveGameController::SaveGame());

    SaveGameController::LoadCloudGame(SaveFileModel{});
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::nullopt);
    SaveGameController::SetCloudSavename("Save Three");
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), "Save Three");
    // Clearing leaves a name that is present but blank, which stays distinct from the nullopt of a
    // record that was never given one.
    SaveGameController::ClearCloudSaveName();
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::string());
}

// The scene reload leads to a new load from disk. If the cloud copy were written after it, the old
// local game would come back.
TEST_F(SaveGameControllerTest, LoadCloudGameWritesTheCopyBeforeTheSceneReload) {
    std::vector<std::string> steps;
    SaveGameController::Hooks().returnAllToPool = [&] { steps.push_back("pool"); };
    SaveGameController::Hooks().loadTransitionScene = [&] {
        steps.push_back("transition");
        EXPECT_EQ(LocalCash(), 4242) << "the cloud copy is already the local game";
    };
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    // A local save with cash 1 exists first, so reading 4242 in the hook proves that the file was
    // overwritten and not just created.
    SaveGameController::AddToCash(1);
    ASSERT_TRUE(SaveGameController::SaveGame());

    SaveFileModel cloud;
    cloud.CurrentCash = 4242;
    cloud.CloudSaveName = "Save One";
    SaveGameController::LoadCloudGame(cloud);
    EXPECT_EQ(steps, (std::vector<std::string>{"pool", "transition"}));

    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 4242);
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), "Save One");
    // The cloud record held only Graphite entries. The full count shows that it was completed on
    // its way back into the game.
    EXPECT_EQ(SaveGameController::GetSaveFile()->MaterialData.size(),
              static_cast<std::size_t>(kElementTypeCount));
}

// Damage of the local file, and what the next start makes of it. The good state is two saves:
// cash 100 (now the backup) and then cash 200 (the main file).
TEST_F(SaveGameControllerTest, UnreadableLocalFileIsKeptAsideAndTheGameStartsAnyway) {
    enum class Damage { MainFlipped, MainAndBackupFlipped, MainRecordInvalid, MainRecordMissingNoBackup };
    struct Case {
        const char* name;
        Damage damage;
        double cashAfterLoad;
        std::size_t filesMovedAside;
    };
    // Cash 100 means the backup was used, and 0 means a new game was started. A file that can't be
    // used is moved aside, so the count is 2 when both are damaged. In the last row the main file
    // decrypts but is still moved, as it holds no record.
    const Case cases[] = {
        {"main file fails to decrypt", Damage::MainFlipped, 100, 1},
        {"main and backup fail to decrypt", Damage::MainAndBackupFlipped, 0, 2},
        {"main decrypts but holds no valid record", Damage::MainRecordInvalid, 100, 1},
        {"main holds no record and there is no backup", Damage::MainRecordMissingNoBackup, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls these once per test, but each case needs an empty folder. The
        // pairs stay balanced: this call closes the SetUp already made, and the framework's own
        // TearDown closes the last one.
        TearDown();
        SetUp();
        int loggedProblems = 0;
        // The receiver refers to a counter that lives for one round, so it is removed at the end
        // of the round by the number returned here.
        const int receiver =
            pw::Log::AddReceiver([&](const std::string& text, const std::string&, pw::LogKind) {
                if (text.find("Loading the local save") != std::string::npos) ++loggedProblems;
            });

        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();
        SaveGameController::AddToCash(100);
        ASSERT_TRUE(SaveGameController::SaveGame());
        SaveGameController::AddToCash(100);
        ASSERT_TRUE(SaveGameController::SaveGame());
        ASSERT_TRUE(std::filesystem::exists(SavePath().string() + ".bak"));

        switch (c.damage) {
            case Damage::MainFlipped:
                FlipByteNearEnd(SavePath());
                break;
            case Damage::MainAndBackupFlipped:
                FlipByteNearEnd(SavePath());
                FlipByteNearEnd(SavePath().string() + ".bak");
                break;
            case Damage::MainRecordInvalid:
            case Damage::MainRecordMissingNoBackup: {
                // Rewritten with a valid encryption but a bad record; the good backup is kept out
                // of the way meanwhile, so the rewrite does not replace it.
                const std::filesystem::path backup = SavePath().string() + ".bak";
                std::filesystem::rename(backup, dir_ / "keep");
                // Opened with the game's own password, so the file still decrypts afterwards and
                // the load must fail at the record, a later stage than the flipped byte reaches.
                pw::SecureSaveFile raw(SavePath(), pw::Settings::Current().savePassword);
                ASSERT_TRUE(raw.Load().ok());
                if (c.damage == Damage::MainRecordInvalid) {
                    // Valid JSON with text where the cash number belongs, which the record reader
                    // refuses.
                    raw.Set(SaveGameController::saveFileName, nlohmann::json{{"CurrentCash", "a lot"}});
                } else {
                    raw.Remove(SaveGameController::saveFileName);
                }
                ASSERT_TRUE(raw.Save());
                // Removing a file that doesn't exist is not an error, so this works whether or not
                // the save above made a backup. The good one is then put back, or dropped for the
                // case without a backup.
                std::filesystem::remove(backup);
                if (c.damage == Damage::MainRecordInvalid) {
                    std::filesystem::rename(dir_ / "keep", backup);
                } else {
                    std::filesystem::remove(dir_ / "keep");
                }
                break;
            }
        }

        SaveGameController::UnloadGame();
        // Forgets the static state, so the next load has nothing but the files to go by.
        SaveGameController::ResetForTests();  // a fresh start of the game
        SaveGameController::Setup();
        ASSERT_NO_THROW(SaveGameController::LoadLocalGame());
        ASSERT_NE(SaveGameController::GetSaveFile(), nullptr);
        EXPECT_EQ(SaveGameController::GetCurrentCash(), c.cashAfterLoad);
        EXPECT_EQ(SaveGameController::GetSaveFile()->MaterialData.size(),
                  static_cast<std::size_t>(kElementTypeCount));
        EXPECT_TRUE(SaveGameController::HasLoadProblem());
        EXPECT_FALSE(SaveGameController::GetLoadProblem().empty());
        // One message is logged per load, even when both the main file and the backup are bad.
        EXPECT_EQ(loggedProblems, 1);
        EXPECT_EQ(DamagedFiles(dir_).size(), c.filesMovedAside) << SaveGameController::GetLoadProblem();

        // The next save works and the following start is clean again.
        ASSERT_TRUE(SaveGameController::SaveGame());
        // The problem belongs to the latest load, so a clean one clears it. The cash must also be
        // the same as before, which shows that the recovered state was what got saved.
        SaveGameController::LoadLocalGame();
        EXPECT_FALSE(SaveGameController::HasLoadProblem()) << SaveGameController::GetLoadProblem();
        EXPECT_EQ(SaveGameController::GetCurrentCash(), c.cashAfterLoad);
        EXPECT_EQ(DamagedFiles(dir_).size(), c.filesMovedAside) << "moved-aside files are never removed";
        pw::Log::RemoveReceiver(receiver);
    }
}

// The direct read treats a missing file as a failure with a message, where LoadLocalGame would
// start a new game.
TEST_F(SaveGameControllerTest, ReadLocalRecordReportsAMissingSave) {
    SaveFileModel out;
    std::string error;
    EXPECT_FALSE(SaveGameController::ReadLocalRecord(&out, &error));
    EXPECT_NE(error.find("no local save"), std::string::npos) << error;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A float of some 10^5 seconds cannot take a 1/60 s frame: one hour of frames must still add
// one hour, however long the game has been played.
TEST_F(SaveGameControllerTest, PlayTimeKeepsCountingAfterHundredsOfHours) {
    // Floats near 100000 lie 1/128 s apart, so a frame of 0.0167 s would be rounded to 0.0156 and
    // the hour would come to 3375 s. Near 600000 the step is 1/16 s, and near 20000000 it is 2 s:
    // there a frame is less than half a step and would add nothing.
    for (float start : {100000.f, 600000.f, 20000000.f}) {
        SCOPED_TRACE(start);
        SaveGameController::ResetForTests();
        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();
        // From the second round on, the load finds the file saved by the round before, so the
        // start value is written over its total. The controller has to count on from the value it
        // finds in the record.
        SaveGameController::GetSaveFile()->TotalTimePlayed = start;
        for (int frame = 0; frame < 3600 * 60; ++frame) SaveGameController::AddToTotalTimePlayed(1.f / 60.f);
        // 3600 * 60 = 216000 frames of 1/60 s make one hour. The tolerance of 2 s is the distance
        // between neighbouring floats at the largest start value.
        EXPECT_NEAR(SaveGameController::GetTotalTimePlayed(), static_cast<double>(start) + 3600, 2);
        ASSERT_TRUE(SaveGameController::SaveGame());
        EXPECT_NEAR(SaveGameController::GetSaveFile()->TotalTimePlayed, static_cast<double>(start) + 3600, 2)
            << "the stored field carries it";
    }
}

}  // namespace
}  // namespace game
