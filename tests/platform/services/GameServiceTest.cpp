// The local game service: sign-in, unlocks and scores kept in the data folder across runs, and a
// damaged record set aside rather than overwritten.
#include "platform/services/GameService.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../storage/TestTempDir.h"
#include "platform/services/Log.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

using pw::testing::TempDir;
using pw::testing::WriteBytes;

// The service keeps static state, so it is reset on both sides of each test. The data folder is
// redirected before the first reset, which keeps the record inside the temporary directory.
class GameServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Paths::SetDataDir(dir_.path());
        GameService::ResetForTests();
    }
    void TearDown() override {
        GameService::ResetForTests();
        Paths::ResetForTests();
        Log::SetEchoToStderr(true);
    }
    TempDir dir_;
};

TEST_F(GameServiceTest, UnlocksOnceAndKeepsTheBestScoreAcrossRuns) {
    // Before Initialise() both calls are refused, and the later first unlock still counts as the
    // first.
    EXPECT_FALSE(GameService::UnlockAchievement("grindUpLead"));  // signed out
    EXPECT_FALSE(GameService::ReportScore("mostTimePlayed", 3));
    int signIns = 0;
    GameService::AddSignInListener([&] { ++signIns; });
    GameService::Initialise();
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(GameService::IsInitialised());

    std::vector<std::string> heard;
    GameService::SetUnlockListener([&](std::string_view name) { heard.emplace_back(name); });
    // Only the first unlock returns true and reaches the listener; the repeat does neither.
    EXPECT_TRUE(GameService::UnlockAchievement("grindUpLead"));
    EXPECT_FALSE(GameService::UnlockAchievement("grindUpLead"));
    EXPECT_EQ(heard, std::vector<std::string>{"grindUpLead"});
    EXPECT_TRUE(GameService::ReportScore("mostTimePlayed", 5));
    // A lower score is still accepted, so the result does not mean a new best. The best stays at
    // 5, as the second run confirms below.
    EXPECT_TRUE(GameService::ReportScore("mostTimePlayed", 2));

    GameService::ResetForTests();  // a new run reads the file
    EXPECT_FALSE(GameService::IsInitialised());
    // Reading works before sign-in: the record is loaded from the file although Initialise() has
    // not run again.
    EXPECT_TRUE(GameService::IsUnlocked("grindUpLead"));
    EXPECT_FALSE(GameService::IsUnlocked("grindUpIron"));
    EXPECT_EQ(GameService::BestScore("mostTimePlayed"), 5);
    EXPECT_FALSE(GameService::BestScore("other"));
    GameService::Initialise();
    EXPECT_FALSE(GameService::UnlockAchievement("grindUpLead"));  // no second first time
    // No temporary file is left beside the record after saving.
    EXPECT_FALSE(std::filesystem::exists(GameService::FilePath().string() + ".tmp"));
}

TEST_F(GameServiceTest, ADamagedRecordIsKeptAsideAndTheServiceStartsEmpty) {
    WriteBytes(GameService::FilePath(), "{not json");
    int errors = 0;
    Log::AddReceiver(
        [&](const std::string&, const std::string&, LogKind kind) { errors += kind == LogKind::Error; });
    EXPECT_FALSE(GameService::IsUnlocked("grindUpLead"));
    EXPECT_EQ(errors, 1);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 1);
    GameService::Initialise();
    EXPECT_TRUE(GameService::UnlockAchievement("grindUpLead"));
    Log::RemoveAllReceivers();
}

}  // namespace
}  // namespace pw
