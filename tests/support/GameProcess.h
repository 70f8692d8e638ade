#pragma once
// The built game run as a child process by the process tests: started with its output in a
// file (or on a given descriptor), waited for with a deadline, its log read back.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pwtest {

inline const std::string kGame = std::string(PW_TEST_BINARY_DIR) + "/pebblewick";

// Starts the game with `args`, stdout and stderr into `output` (or into `outputFd` when it is
// set); with a file-size limit in bytes when given. Audio and video are the dummy drivers'.
inline pid_t StartGame(std::vector<std::string> args, const std::string& output,
                       std::optional<rlim_t> fileSizeLimit = std::nullopt, int outputFd = -1) {
    args.insert(args.begin(), kGame);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = outputFd >= 0 ? outputFd : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        // As a shell starts it: an ignored SIGPIPE of this runner would be inherited.
        signal(SIGPIPE, SIG_DFL);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (fileSizeLimit) {
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The wait status, or nullopt after killing a game that did not end by `until`.
inline std::optional<int> WaitForGame(pid_t pid, std::chrono::steady_clock::time_point until) {
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

inline std::optional<int> WaitForGame(pid_t pid, double seconds) {
    return WaitForGame(pid, std::chrono::steady_clock::now() +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(seconds)));
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace pwtest
