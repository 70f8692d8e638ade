#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "persistence/SaveGameController.h"
#include "persistence/SaveTestSupport.h"

namespace game {
namespace {

using SaveInterruptionTest = game::testing::SaveFolderTest;

// A child process saves in a loop, each save one cash step further, and is killed at a random
// moment. Whatever instant the kill hits, the next start must load one complete saved state.
TEST_F(SaveInterruptionTest, KilledWhileSavingLeavesOneCompleteSave) {
    SaveGameController::Setup();
    SaveGameController::LoadLocalGame();
    ASSERT_TRUE(SaveGameController::SaveGame());

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(10000, 120000);
    double lastSeen = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child: load what is there and keep saving until killed.
            SaveGameController::ResetForTests();
            SaveGameController::Setup();
            SaveGameController::LoadLocalGame();
            while (true) {
                SaveGameController::AddToCash(1);
                SaveGameController::SaveGame();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        SaveGameController::ResetForTests();
        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();
        EXPECT_FALSE(SaveGameController::HasLoadProblem()) << SaveGameController::GetLoadProblem();
        const double cash = SaveGameController::GetCurrentCash();
        // Every saved state has cash equal to the money made, a whole number, never less than before.
        EXPECT_EQ(cash, SaveGameController::GetStatsModel()->TotalMoneyMade);
        EXPECT_EQ(cash, std::floor(cash));
        EXPECT_GE(cash, lastSeen);
        lastSeen = cash;
    }
}

}  // namespace
}  // namespace game
