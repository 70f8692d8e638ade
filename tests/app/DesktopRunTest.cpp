// The built game as a desktop runs it: stopped by SIGTERM or SIGINT it leaves the way a
// player does, saving what was played; under a file-size limit a failing save is reported
// and survived instead of the process dying of SIGXFSZ; the window opens at the size it had
// when last closed. (Windows here are the dummy video driver's: no display needed.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/WindowSize.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

using pwtest::kGame;
using pwtest::ReadText;
using pwtest::StartGame;
using pwtest::WaitForGame;

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pw-signals-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        data_ = (dir_ / "data").string();
        // The windowed runs quit as a player does, which schedules the reminder: keep it in the game.
        fs::create_directories(data_);
        std::ofstream(fs::path(data_) / "config.json") << R"({"reminderService": "none"})";
        ASSERT_TRUE(fs::exists(kGame)) << kGame;
    }
    void TearDown() override {
        pw::Preferences::ResetForTests();
        pw::Paths::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The play time of the save in the data folder, read by the game itself.
    double SavedPlayTime() {
        const std::string out = (dir_ / "print.json").string();
        const auto status = WaitForGame(StartGame({"--print-save", "--data-dir", data_}, out), 30);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << ReadText(out);
        const auto json = nlohmann::json::parse(ReadText(out), nullptr, false);
        if (!json.is_object() || !json.contains("TotalTimePlayed")) {
            ADD_FAILURE() << "no play time in the save:\n" << ReadText(out);
            return -1;
        }
        return json["TotalTimePlayed"].get<double>();
    }

    fs::path dir_;
    std::string data_;
};

TEST_F(GameProcess, StopSignalsQuitAsAPlayerDoesAndSaveThePlayTime) {
    // Headless: no window that could deliver a quit event, and far more frames than the
    // autosave period before the signal arrives.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
        std::error_code ec;
        fs::remove_all(data_, ec);
        const std::string log = (dir_ / (name + ".log")).string();
        const pid_t pid = StartGame({"--headless", "--seconds", "1000000", "--data-dir", data_}, log);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_EQ(kill(pid, signal), 0);
        const auto status = WaitForGame(pid, 30);
        ASSERT_TRUE(status) << name << " did not stop the game:\n" << ReadText(log);
        ASSERT_TRUE(WIFEXITED(*status)) << name << ": died of signal " << WTERMSIG(*status) << "\n"
                                        << ReadText(log);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadText(log);

        std::smatch m;
        const std::string text = ReadText(log);
        ASSERT_TRUE(std::regex_search(text, m, std::regex("Quitting on " + name + " after ([0-9]+) frames")))
            << text;
        const double played = std::stod(m[1].str()) / 60.0;
        ASSERT_GT(played, 5.0) << "the game hardly ran before the signal";
        // The quit saved the play time up to the last frame, not the last autosave's (up to a
        // minute earlier). The float play-time sum drifts a little over many frames.
        EXPECT_NEAR(SavedPlayTime(), played, std::max(0.5, played * 0.005)) << name;
    }
}

// The reader of the game's output went away (a closed terminal, `pebblewick | head`): the log lines
// fail, the game plays on, and a stop signal still ends it with the departure save.
TEST_F(GameProcess, AClosedOutputNeitherKillsTheGameNorSkipsTheDepartureSave) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);  // the game keeps only the write end
    const pid_t pid =
        StartGame({"--headless", "--seconds", "1000000", "--data-dir", data_}, "", std::nullopt, fds[1]);
    close(fds[1]);
    close(fds[0]);  // every write to the output now fails with a broken pipe
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const auto status = WaitForGame(pid, 30);
    ASSERT_TRUE(status) << "SIGTERM did not stop the game";
    ASSERT_TRUE(WIFEXITED(*status)) << "died of signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_GT(SavedPlayTime(), 5.0) << "the quit did not save";
}

TEST_F(GameProcess, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
    const std::string first = (dir_ / "first.log").string();
    auto status = WaitForGame(StartGame({"--headless", "--seconds", "70", "--data-dir", data_}, first), 60);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << ReadText(first);
    const double before = SavedPlayTime();
    ASSERT_NEAR(before, 70.0, 0.5);

    // A save is larger than 4 KiB: every write of this run fails, the autosave's and the quit's.
    const std::string limited = (dir_ / "limited.log").string();
    status =
        WaitForGame(StartGame({"--headless", "--seconds", "70", "--data-dir", data_}, limited, 4096), 60);
    ASSERT_TRUE(status) << ReadText(limited);
    ASSERT_FALSE(WIFSIGNALED(*status)) << "died of signal " << WTERMSIG(*status) << "\n" << ReadText(limited);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadText(limited);
    EXPECT_NE(ReadText(limited).find("File too large"), std::string::npos) << ReadText(limited);
    // The earlier save is still there and whole.
    EXPECT_NEAR(SavedPlayTime(), before, 0.01);
}

TEST(WindowSize, RememberedSizesArePulledIntoTheSaneRange) {
    struct Case {
        app::WindowSize stored, used;
    };
    const Case cases[] = {
        {{700, 900}, {700, 900}},        // kept as it was
        {{135, 240}, {135, 240}},        // the smallest window
        {{50, 5000}, {135, 5000}},       // too narrow
        {{600, 100}, {600, 240}},        // too low
        {{100000, 9000}, {8192, 8192}},  // beyond any display
        {{0, 900}, {540, 960}},          // broken: the default
        {{700, -3}, {540, 960}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::SaneWindowSize(c.stored), c.used) << c.stored.width << "x" << c.stored.height;
}

TEST_F(GameProcess, TheWindowOpensAtTheSizeItHadWhenLastClosed) {
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"--data-dir", data_, "--seconds", "0.3"};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::string log = (dir_ / "window.log").string();
        const auto status = WaitForGame(StartGame(args, log), 60);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << ReadText(log);
    };
    auto remembered = [&] {
        pw::Paths::SetDataDir(data_);
        pw::Preferences::ResetForTests();
        return app::RememberedWindowSize();
    };
    run({"--size", "400x700"});
    EXPECT_EQ(remembered(), (app::WindowSize{400, 700}));
    run({});  // opened at 400x700, so closed at 400x700
    EXPECT_EQ(remembered(), (app::WindowSize{400, 700}));
    run({"--size", "500x600"});  // the command line wins
    EXPECT_EQ(remembered(), (app::WindowSize{500, 600}));

    // A size remembered from a larger display shrinks to this one (the dummy display is
    // 1024x768); a stored size below the minimum grows to it.
    pw::Preferences::SetInt(app::kWindowWidthKey, 3000);
    pw::Preferences::SetInt(app::kWindowHeightKey, 20);
    ASSERT_TRUE(pw::Preferences::Save());
    run({});
    EXPECT_EQ(remembered(), (app::WindowSize{1024, 240}));
}

}  // namespace
