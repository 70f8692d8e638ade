#pragma once
// Runs tools/playfab-devserver as a child process on a free loopback port for one test, and
// pumps a backend client until a task completes. Header-only so the online tests share it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Task.h"
#include "platform/net/PlayFabClient.h"

namespace pwtest {

class DevServerProcess {
public:
    explicit DevServerProcess(std::vector<std::string> extraArgs = {}) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> args = {PW_DEVSERVER_PATH, "--port", "0", "--print-port"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with the test process, even when that one crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        int port = 0;
        if (!f || std::fscanf(f, "port %d", &port) != 1) {
            if (f) std::fclose(f);
            Stop();
            throw std::runtime_error("the dev server did not start");
        }
        std::fclose(f);
        port_ = port;
    }
    ~DevServerProcess() { Stop(); }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    void Stop() { Terminate(); }

    // SIGTERM, then up to 2 s for the server to end (a hanging handler ends at once on stop),
    // then SIGKILL. The wait status of a server that ended by itself; -1 if it had to be killed
    // (or was already stopped).
    int Terminate() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 200 && (ended = waitpid(pid_, &status, WNOHANG)) == 0; ++i) usleep(10000);
        if (ended == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            status = -1;
        }
        pid_ = -1;
        return status;
    }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    pw::net::ClientConfig Config() const {
        pw::net::ClientConfig c;
        c.titleId = "PWTEST";
        c.backendUrl = url();
        c.connectTimeoutSeconds = 2;
        c.totalTimeoutSeconds = 5;
        c.firstBackoffSeconds = 0.05;
        c.maxBackoffSeconds = 0.5;
        return c;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Pumps `client` (about once a millisecond) until `task` completes; false on time-out.
template <class T>
bool PumpUntil(pw::net::PlayFabClient& client, const pw::Task<T>& task, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!task.IsReady()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.Pump();
        usleep(1000);
    }
    return true;
}

// A development call to the server (fault switches, coupons, inspection); blocks.
inline nlohmann::json DevCall(pw::net::PlayFabClient& client, const DevServerProcess& server,
                              const std::string& what, const nlohmann::json& body) {
    // Development calls are taken only with a JSON content type and the development header.
    auto task = client.Raw("POST", server.url() + "/Dev/" + what, body.dump(),
                           {{"Content-Type", "application/json"}, {"X-Pebblewick-Dev", "1"}});
    if (!PumpUntil(client, task)) throw std::runtime_error("dev call timed out");
    const auto& r = task.Result();
    if (!r.transportOk || r.status != 200)
        throw std::runtime_error("dev call " + what + " failed: " + r.body);
    return nlohmann::json::parse(r.body);
}

}  // namespace pwtest
