// The built game quit while its start-up connection still waits on a backend that never
// answers: while the player data is being read, around the loading screen's own time limit,
// and after it gave up and the game went on offline. Every quit ends the process cleanly
// (exit 0), with the pending backend calls cancelled before the game's statics go away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/DevServerProcess.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(PW_TEST_BINARY_DIR) + "/pebblewick";

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the game with `args`, stdout and stderr into `output`.
pid_t StartGame(std::vector<std::string> args, const fs::path& output) {
    args.insert(args.begin(), kGame);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The wait status, or -1 after killing a game that did not end by `until`.
int WaitFor(pid_t pid, std::chrono::steady_clock::time_point until) {
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(QuitWhileConnecting, EndsCleanlyWhateverTheStartUpConnectionWaitsFor) {
    pwtest::DevServerProcess server;
    pw::net::PlayFabClient client(server.Config());
    // The device login answers; reading the player data then hangs far past every quit below.
    pwtest::DevCall(client, server, "Fault", {{"Path", "/Client/GetUserData"}, {"Mode", "hang"}, {"Seconds", 60}});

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
        cases[i].pid = StartGame(args, dir / ("run-" + std::to_string(i) + ".log"));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int status = WaitFor(cases[i].pid, until);
        const std::string log = Read(dir / ("run-" + std::to_string(i) + ".log"));
        if (status == -1) {
            ADD_FAILURE() << "the game did not end:\n" << log;
        } else if (!WIFEXITED(status)) {
            ADD_FAILURE() << "died of signal " << WTERMSIG(status) << "\n" << log;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
