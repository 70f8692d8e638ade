// The built game quit while its start-up connection still waits on a backend that never
// answers: while the player data is being read, around the loading screen's own time limit,
// and after it gave up and the game went on offline. Every quit ends the process cleanly
// (exit 0), with the pending backend calls cancelled before the game's statics go away.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/DevServerProcess.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

using pwtest::ReadText;
using pwtest::StartGame;
using pwtest::WaitForGame;

TEST(QuitWhileConnecting, EndsCleanlyWhateverTheStartUpConnectionWaitsFor) {
    pwtest::DevServerProcess server;
    pw::net::PlayFabClient client(server.Config());
    // The device login answers; reading the player data then hangs far past every quit below.
    pwtest::DevCall(client, server, "Fault",
                    {{"Path", "/Client/GetUserData"}, {"Mode", "hang"}, {"Seconds", 60}});

    char tmpl[] = "/tmp/pw-quit-connecting-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // Headless frames are 1/60 s of game time, and the loading screen counts game time: 15 s
    // is past its 10 s limit, where the game plays offline with the reads still pending. The
    // window (the dummy video driver's) runs in real time: after 1 s the device login has
    // answered and the first read waits. The runs go side by side; each spends the quit's
    // few seconds of grace on the hanging read.
    struct Case {
        std::string name;
        std::vector<std::string> args;
        pid_t pid = -1;
    };
    std::vector<Case> cases = {{"headless, 1 s", {"--headless", "--seconds", "1"}},
                               {"headless, 5 s", {"--headless", "--seconds", "5"}},
                               {"headless, 15 s", {"--headless", "--seconds", "15"}},
                               {"windowed, 1 s", {"--seconds", "1", "--size", "360x640"}}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const fs::path data = dir / ("data-" + std::to_string(i));
        fs::create_directories(data);
        std::ofstream(data / "config.json") << R"({"reminderService": "none"})";
        auto args = cases[i].args;
        for (const std::string& a : {std::string("--data-dir"), data.string(), std::string("--config-dir"),
                                     data.string(), std::string("--backend"), server.url()})
            args.push_back(a);
        cases[i].pid = StartGame(args, (dir / ("run-" + std::to_string(i) + ".log")).string());
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::optional<int> status = WaitForGame(cases[i].pid, until);
        const std::string log = ReadText(dir / ("run-" + std::to_string(i) + ".log"));
        if (!status) {
            ADD_FAILURE() << "the game did not end:\n" << log;
        } else if (!WIFEXITED(*status)) {
            ADD_FAILURE() << "died of signal " << WTERMSIG(*status) << "\n" << log;
        } else {
            EXPECT_EQ(WEXITSTATUS(*status), 0) << log;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
