// Kills a saving process at random moments: whatever instant the kill lands on, the file
// must load, and hold one of the states that were saved.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/storage/SecureSaveFile.h"
#include "platform/storage/TestTempDir.h"

namespace pw {
namespace {

const std::string kPassword = std::string(33, 'k') + std::string(33, '7');

// A ~40 KB payload that can be checked against its counter.
std::string PayloadFor(long counter) {
    std::string text;
    text.reserve(40000);
    while (text.size() < 40000) text += std::to_string(counter) + ":" + std::to_string(text.size()) + ";";
    return text;
}

[[noreturn]] void SaveForever(const std::filesystem::path& file) {
    SecureSaveFile save(file, kPassword);
    if (!save.Load().ok()) _exit(2);
    long counter = save.Get("counter")->get<long>();
    for (;;) {
        ++counter;
        save.Set("counter", counter);
        save.Set("payload", PayloadFor(counter));
        if (!save.Save()) _exit(3);
    }
}

TEST(SaveCrashTest, KilledWhileSavingAlwaysLeavesALoadableSave) {
    pw::testing::TempDir dir;
    const auto file = dir / "game.ws";
    SecureSaveFile parent(file, kPassword);
    parent.Set("counter", 0L);
    parent.Set("payload", PayloadFor(0));
    ASSERT_TRUE(parent.Save());

    // A child needs one load (key derivation) and one save before it can complete a save; the
    // kill window spans several of those, however slow this machine or build (sanitizers) is.
    const auto started = std::chrono::steady_clock::now();
    {
        SecureSaveFile probe(file, kPassword);
        ASSERT_TRUE(probe.Load().ok());
        ASSERT_TRUE(probe.Save());
    }
    const auto oneCycleMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::mt19937 rng(20240601u);
    std::uniform_int_distribution<int> killAfterMs(5, std::max(120, static_cast<int>(4 * oneCycleMs)));
    long lastCounter = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself with status " << WEXITSTATUS(status);

        const SaveLoadResult result = parent.Load();
        ASSERT_EQ(result.status, SaveLoadStatus::Loaded) << result.reason;
        EXPECT_TRUE(result.movedAside.empty());
        const long counter = parent.Get("counter")->get<long>();
        EXPECT_GE(counter, lastCounter);
        EXPECT_EQ(parent.Get("payload")->get<std::string>(), PayloadFor(counter));
        lastCounter = counter;
    }
    EXPECT_GT(lastCounter, 0) << "the children never completed a save";
}

}  // namespace
}  // namespace pw
