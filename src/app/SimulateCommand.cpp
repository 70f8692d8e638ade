#include "app/SimulateCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Signals.h"
#include "simulation/Simulator.h"

// POSIX leaves this declaration to the program; it lets the children inherit the environment
// unchanged.
extern char** environ;

namespace app {
namespace {

namespace fs = std::filesystem;

// Options that are not given keep the defaults set here and in SimulationOptions.
struct SimulateArgs {
    sim::SimulationOptions sim;
    int jobs = 1;
    bool help = false;
    bool progressLines = false;  // a --jobs child: progress as lines on stdout, no bar
};

// Accepts a finite number of zero or more that fills the whole text. "1e3" passes; "5h" fails on
// the unused h, and "inf" and "nan" parse but fail the finite test. `out` may be written even when
// the result is false.
bool ToNumber(std::string_view s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(std::string(s), &used);
        return used == s.size() && std::isfinite(out) && out >= 0.0;
    } catch (...) {
        return false;
    }
}

bool Parse(int argc, const char* const* argv, SimulateArgs& a, std::string& error) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view v;
        auto value = [&] {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        double n = 0;
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--strategy") {
            if (!value()) return false;
            if (!sim::ParseStrategy(v, a.sim.strategy)) {
                error = "--strategy is cheapest, balanced or idle, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (arg == "--hours" || arg == "--seconds") {
            if (!value()) return false;
            if (!ToNumber(v, n) || n <= 0) {
                error = std::string(arg) + " needs a positive number, not \"" + std::string(v) + "\"";
                return false;
            }
            a.sim.gameSeconds = arg == "--hours" ? n * 3600.0 : n;
        } else if (arg == "--seed") {
            if (!value()) return false;
            unsigned long long s = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            if (ec != std::errc() || p != v.data() + v.size()) {
                error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
                return false;
            }
            a.sim.seed = s;
        } else if (arg == "--out") {
            if (!value()) return false;
            a.sim.out = std::string(v);
        } else if (arg == "--from") {
            if (!value()) return false;
            a.sim.fromDataDir = std::string(v);
        } else if (arg == "--idle-hours") {
            if (!value()) return false;
            if (!ToNumber(v, n) || n <= 0) {
                error = "--idle-hours needs a positive number of hours, not \"" + std::string(v) + "\"";
                return false;
            }
            a.sim.idleHours = n;
        } else if (arg == "--jobs") {
            if (!value()) return false;
            if (!ToNumber(v, n) || n < 1 || n > 256 || n != std::floor(n)) {
                error = "--jobs needs a whole number from 1 to 256, not \"" + std::string(v) + "\"";
                return false;
            }
            a.jobs = static_cast<int>(n);
        } else if (arg == "--calibrated") {
            a.sim.calibrated = true;
        } else if (arg == "--calibration-seconds") {
            if (!value()) return false;
            if (!ToNumber(v, n) || n < 1 || n > 3600) {
                error = "--calibration-seconds needs a number of seconds from 1 to 3600, not \"" +
                        std::string(v) + "\"";
                return false;
            }
            a.sim.calibrationSeconds = n;
        } else if (arg == "--formula-after") {
            if (!value()) return false;
            if (!ToNumber(v, n) || n > 86400) {
                error = "--formula-after needs a number of seconds from 0 to 86400, not \"" + std::string(v) +
                        "\"";
                return false;
            }
            a.sim.formulaFromWaitSeconds = n;
        } else if (arg == "--progress-lines") {
            a.progressLines = true;
        } else {
            error =
                "unknown option \"" + std::string(arg) + "\" for simulate (see pebblewick simulate --help)";
            return false;
        }
    }
    if (a.sim.calibrated && a.sim.strategy == sim::Strategy::Idle) {
        error =
            "--calibrated plays the cheapest or balanced player (idle play is already paid by the formulas "
            "while away)";
        return false;
    }
    return true;
}

std::string Duration(double seconds) {
    // Written as a negated comparison so that NaN is caught too; DrawBar passes NaN when no speed
    // is known yet.
    if (!(seconds >= 0) || !std::isfinite(seconds)) return "?";
    char buf[32];
    // Units change at 90 s and at 90 min, so 89 gives "89 s", 120 gives "2 min" and 5400 gives
    // "1.5 h".
    if (seconds < 90)
        std::snprintf(buf, sizeof buf, "%.0f s", seconds);
    else if (seconds < 5400)
        std::snprintf(buf, sizeof buf, "%.0f min", seconds / 60);
    else
        std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600);
    return buf;
}

// One line of progress on the terminal: bar, game time done, speed, time left.
void DrawBar(double done, double total, double real, const char* what) {
    // A total of zero counts as finished, which avoids the division; the clamp keeps the bar's
    // fill between 0 and 30 characters.
    const double share = total > 0 ? std::clamp(done / total, 0.0, 1.0) : 1.0;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(share * kWidth + 0.5);
    // With 7200 s of 14400 s simulated in 60 real seconds, the speed is 120 and the time left is
    // 7200 / 120 = 60 s.
    const double speed = real > 0 ? done / real : 0;
    const double left = speed > 0 ? (total - done) / speed : NAN;
    // The carriage return redraws over the same line, and the trailing blanks cover remains of a
    // slightly longer earlier text.
    std::fprintf(stderr, "\r[%s%s] %3.0f%%  %s of %s game time  %.0fx real time  %s left %s   ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '-').c_str(), share * 100,
                 Duration(done).c_str(), Duration(total).c_str(), speed, Duration(left).c_str(), what);
    std::fflush(stderr);
}

// Gives three kinds of progress: lines for a parent process, a bar on a terminal, or a plain
// message per tenth when standard error goes elsewhere.
int RunOne(const SimulateArgs& a) {
    InstallSignalHandlers();
    const bool bar = !a.progressLines && isatty(2);
    // No tenth equals -1, so the first report is printed as well.
    int lastTenth = -1;
    auto progress = [&](double done, double total, double real) {
        if (a.progressLines) {
            // RunJobs reads this line back with sscanf; the word and the order of the three
            // numbers must stay the same on both sides.
            std::printf("progress %.3f %.3f %.3f\n", done, total, real);
            // Standard output into a pipe is buffered in blocks, so without the flush the parent's
            // bar would stand still and then jump.
            std::fflush(stdout);
        } else if (bar) {
            DrawBar(done, total, real, "");
        } else if (const int tenth = static_cast<int>(done / total * 10); tenth != lastTenth) {
            // Remembering the tenth drops repeats: 37% and 39% both give 3, and only the first of
            // them prints.
            lastTenth = tenth;
            std::fprintf(stderr, "simulated %s of %s (%.0fx real time)\n", Duration(done).c_str(),
                         Duration(total).c_str(), real > 0 ? done / real : 0.0);
        }
    };
    // The handler just records the signal; the simulation learns of it by asking this callback.
    const sim::SimulationResult r = sim::RunSimulation(a.sim, progress, [] { return StopSignal() != 0; });
    // The bar leaves the cursor on its own line, so later text needs a fresh one.
    if (bar) std::fprintf(stderr, "\n");
    if (!r.ok) {
        std::cerr << "pebblewick simulate: " << r.error << "\n";
        return 1;
    }
    // A child stays quiet here, because its standard output carries progress lines and the parent
    // prints the combined result.
    if (!a.progressLines) {
        // The lower bound on real time keeps the division defined for a run too short to measure.
        std::cerr << "simulated " << Duration(a.sim.gameSeconds) << " in " << Duration(r.realSeconds) << " ("
                  << static_cast<long long>(a.sim.gameSeconds / std::max(r.realSeconds, 1e-9))
                  << " simulated seconds per real second); results in " << a.sim.out.string() << "\n";
        std::cout << sim::SummaryText("", r.figures).substr(2);
    }
    // Either stop signal gives 130, the shell's usual code for an interrupt. Since it isn't zero,
    // RunJobs counts a stopped child as failed.
    return StopSignal() ? 130 : 0;
}

// --jobs N: one process per seed (seed, seed + 1, ...), each into <out>/seed-<n>, then the
// summary across them into <out>/summary.txt.
int RunJobs(int argc, const char* const* argv, const SimulateArgs& a) {
    InstallSignalHandlers();
    struct Job {
        pid_t pid = -1;
        int fd = -1;
        std::string buffer;
        double done = 0, total = 0, real = 0;
        std::uint64_t seed = 0;
        fs::path out;
        int status = -1;
    };
    std::vector<Job> jobs(static_cast<size_t>(a.jobs));
    std::error_code ec;
    fs::create_directories(a.sim.out, ec);
    for (int i = 0; i < a.jobs; ++i) {
        Job& j = jobs[static_cast<size_t>(i)];
        j.seed = a.sim.seed + static_cast<std::uint64_t>(i);
        j.out = a.sim.out / ("seed-" + std::to_string(j.seed));
        j.total = a.sim.gameSeconds;
        std::vector<std::string> args = {"/proc/self/exe", "simulate"};
        for (int k = 2; k < argc; ++k) {
            const std::string_view arg = argv[k];
            if (arg == "--jobs" || arg == "--seed" || arg == "--out") {
                ++k;
                continue;
            }
            args.emplace_back(arg);
        }
        for (const std::string& extra : {std::string("--seed"), std::to_string(j.seed), std::string("--out"),
                                         j.out.string(), std::string("--progress-lines")})
            args.push_back(extra);
        std::vector<char*> cargs;
        for (std::string& s : args) cargs.push_back(s.data());
        cargs.push_back(nullptr);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            std::perror("pebblewick simulate: pipe");
            return 1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const int rc = posix_spawn(&j.pid, "/proc/self/exe", &actions, nullptr, cargs.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (rc != 0) {
            std::cerr << "pebblewick simulate: cannot start a job: " << std::strerror(rc) << "\n";
            close(pipeFds[0]);
            return 1;
        }
        j.fd = pipeFds[0];
    }
    const bool bar = isatty(2);
    size_t open = jobs.size();
    while (open > 0) {
        std::vector<pollfd> fds;
        for (Job& j : jobs)
            if (j.fd >= 0) fds.push_back({j.fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 500);
        for (Job& j : jobs) {
            if (j.fd < 0) continue;
            pollfd probe{j.fd, POLLIN, 0};
            if (poll(&probe, 1, 0) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(j.fd, buf, sizeof buf);
            if (n <= 0) {
                close(j.fd);
                j.fd = -1;
                --open;
                continue;
            }
            j.buffer.append(buf, static_cast<size_t>(n));
            size_t nl;
            while ((nl = j.buffer.find('\n')) != std::string::npos) {
                const std::string line = j.buffer.substr(0, nl);
                j.buffer.erase(0, nl + 1);
                std::sscanf(line.c_str(), "progress %lf %lf %lf", &j.done, &j.total, &j.real);
            }
        }
        double done = 0, total = 0, real = 0;
        for (const Job& j : jobs) {
            done += j.done;
            total += j.total;
            real = std::max(real, j.real);
        }
        if (bar) DrawBar(done, total, real, ("(" + std::to_string(a.jobs) + " seeds)").c_str());
    }
    if (bar) std::fprintf(stderr, "\n");
    int failed = 0, stopped = 0;
    std::vector<std::vector<sim::SummaryFigure>> runs;
    double realMax = 0;
    for (Job& j : jobs) {
        waitpid(j.pid, &j.status, 0);
        realMax = std::max(realMax, j.real);
        std::vector<sim::SummaryFigure> figures;
        std::string error;
        // A seed stopped by a signal (130) has written its summary of what it played: it counts,
        // as the played part of its run.
        const bool exited =
            WIFEXITED(j.status) && (WEXITSTATUS(j.status) == 0 || WEXITSTATUS(j.status) == 130);
        if (!exited || !sim::ReadSummaryJson(j.out / "summary.json", figures, &error)) {
            std::cerr << "pebblewick simulate: the run of seed " << j.seed << " failed"
                      << (error.empty() ? "" : ": " + error) << "\n";
            ++failed;
            continue;
        }
        if (WEXITSTATUS(j.status) == 130) ++stopped;
        runs.push_back(std::move(figures));
    }
    std::string seeds;
    for (const Job& j : jobs) seeds += (seeds.empty() ? "" : ", ") + std::to_string(j.seed);
    const std::string heading =
        "Pebblewick balance simulation: strategy " + std::string(sim::StrategyName(a.sim.strategy)) + ", " +
        sim::FormatGameTime(a.sim.gameSeconds) + " of game time, " + std::to_string(runs.size()) +
        " seeds (" + seeds + ")" +
        (stopped ? ", " + std::to_string(stopped) + " of them stopped before the end" : "");
    const std::string text = sim::SummaryAcrossRuns(heading, runs);
    std::string error;
    FILE* f = std::fopen((a.sim.out / "summary.txt").c_str(), "w");
    if (f) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    std::cout << text;
    std::cerr << a.jobs << " runs of " << Duration(a.sim.gameSeconds) << " in " << Duration(realMax) << " ("
              << static_cast<long long>(a.sim.gameSeconds / std::max(realMax, 1e-9))
              << " simulated seconds per real second each); results in " << a.sim.out.string() << "\n";
    return failed ? 1 : stopped || StopSignal() ? 130 : 0;
}

}  // namespace

const char* SimulateUsageText() {
    return "Usage: pebblewick simulate [options]\n"
           "\n"
           "Plays the game headless with the real scene and physics and an automatic player, and\n"
           "writes timeline.csv, unlocks.csv, summary.txt, timeline.png and unlocks.png.\n"
           "\n"
           "  --strategy NAME        cheapest (buy the cheapest affordable upgrade), balanced (the\n"
           "                         upgrade that pays for itself soonest; default) or idle (play a\n"
           "                         minute every --idle-hours, away in between). Every player\n"
           "                         grinds the unlocked material that its teeth earn most with,\n"
           "                         claims the gem bonus, starts the overdrive when it is ready\n"
           "                         and feeds the furnaces\n"
           "  --hours H              game time to simulate (default 24)\n"
           "  --seconds S            the same in seconds\n"
           "  --seed N               seed of the run (default 1)\n"
           "  --out DIR              output folder (default ./simulation)\n"
           "  --from DIR             start from the save in data folder DIR instead of a new game\n"
           "  --idle-hours H         idle: hours between two visits (default 8; at most 24, when\n"
           "                         the offline reminder calls the player back)\n"
           "  --jobs N               run N seeds (seed, seed+1, ...) side by side as processes, each\n"
           "                         into DIR/seed-N, with a summary across them in DIR/summary.txt\n"
           "                         (a seed stopped with Ctrl-C counts with what it played)\n"
           "  --calibrated           play real physics only for a calibration window at each new\n"
           "                         state of the field (a new material or teeth, purchases that\n"
           "                         move what it passes, at least every six game hours), measure\n"
           "                         the field's cash, gems and pieces a second there, and advance\n"
           "                         between windows by the formulas at those rates, as offline\n"
           "                         earnings do; a state measured once is not measured again. A\n"
           "                         year of game time in under half an hour (cheapest and\n"
           "                         balanced only)\n"
           "  --calibration-seconds S  longest measured part of each window (default 30; it stops\n"
           "                         once the income is steady, after 12 s at the earliest; the\n"
           "                         field first settles 3 s, or 10 s after a new material or teeth)\n"
           "  --formula-after S      calibrated: the formulas take over only while the next\n"
           "                         purchase is more than S game seconds off (default 0); closer\n"
           "                         purchases are played on physics\n";
}

// Exit codes: 2 for bad arguments, 0 for help, otherwise that of the run. Parsing comes first, so
// a bad option is reported even beside --help.
int SimulateMain(int argc, const char* const* argv) {
    SimulateArgs a;
    std::string error;
    if (!Parse(argc, argv, a, error)) {
        std::cerr << "pebblewick simulate: " << error << "\n";
        return 2;
    }
    if (a.help) {
        std::cout << SimulateUsageText();
        return 0;
    }
    // A single job runs in this process and writes straight into the output folder, without a seed
    // subfolder.
    return a.jobs > 1 ? RunJobs(argc, argv, a) : RunOne(a);
}

}  // namespace app
