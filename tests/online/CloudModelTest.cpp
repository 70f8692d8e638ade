// The whole system under random use: two or three game processes, each on its own data and
// config folder (so each its own device login and, at first, its own anonymous account), on a
// dev server, driven by seeded random sequences of runs (play, save now, quit; load a slot;
// create the e-mail account on one device; log in to it by e-mail on another; answer the slot
// question), with backend faults (hang, 5xx, garbage, throttle, expired ticket, a reply lost
// after the write was applied, a cut connection) and the backend going down and coming back.
// After every step, on every account:
//   - no slot's play time goes down, unless the player answered the slot question (which shows
//     both games) with "Keep this game"; or the backend carried out an upload of a device's game
//     late, after a newer upload of the same game (a request held past the game's time-out:
//     UpdateUserData has no conditional write), and then that device's next run puts the newer
//     copy back (each such device runs once more at the end of the sequence);
//   - the local save never loses play time (loading a slot the player chose replaces it);
//   - no game process crashes or fails its script;
//   - no question is asked without a real conflict: the slot of the asking game held an upload
//     that is not in that game's history (another device wrote it from another game state);
//     a game that has just entered the e-mail account owns no slot there yet, so it never asks;
//   - every device is on the account it was on before, or, after an e-mail login, on the
//     e-mail account; an e-mail login without a fault always gets there.
// The few sequences below run with the tests; the soak is its own command
// (scripts/cloud-soak.sh, see the README).
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <fstream>
#include <random>
#include <sstream>

#include "online/OnlineFixture.h"

namespace game::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kSlots[] = {"Save One", "Save Two", "Save Three"};

// The game under test: this build's, or another build named by PW_CLOUD_MODEL_GAME (to see
// what the model finds in an older version).
std::string GamePath() {
    const char* other = std::getenv("PW_CLOUD_MODEL_GAME");
    return other && *other ? other : PW_GAME_PATH;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// One started program; its output goes to a file.
struct Process {
    pid_t pid = -1;
    fs::path log;

    static Process Start(const std::vector<std::string>& args, const fs::path& log) {
        Process p;
        p.log = log;
        p.pid = fork();
        if (p.pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            std::vector<char*> argv;
            std::vector<std::string> copy = args;
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return p;
    }

    // The exit status ("exit N" or "signal N"), waiting at most `seconds`, then killing it.
    std::string Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return "timed out";
            }
            usleep(5000);
        }
        if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
        return "signal " + std::to_string(WTERMSIG(status));
    }
};

struct SlotSeen {
    double playTime = -1;  // -1: free
    std::string writeId;
};

struct LocalSeen {
    bool exists = false;
    double playTime = 0;
    std::optional<std::string> slot;
    std::string writeId;
    std::vector<std::string> lineage;  // the write id and the earlier ones
};

struct Device {
    fs::path data;
    fs::path config;
};

constexpr const char* kEmail = "model@example.com";
constexpr const char* kPassword = "secret123";

// Account id -> slot -> what it holds.
using AccountSlots = std::map<std::string, std::map<std::string, SlotSeen>>;

// One run of a game process: what it does and what the test expects of it.
struct Run {
    int device = 0;
    std::vector<std::string> script;
    bool accountScene = false;
    enum class Kind { Play, LoadSlot, Answer, CreateAccount, EmailLogin } kind = Kind::Play;
    std::string loadedSlot;  // LoadSlot
    bool keep = false;       // Answer: "Keep this game"
};

// How long a sequence is and how hard the backend's write rate bites.
struct ModelOptions {
    int steps = 10;
    double writeWindowSeconds = 3;  // the dev server's window for 10 player-data updates
    double maxPlaySeconds = 90;     // game time of one stretch of play
};

class CloudModel {
public:
    CloudModel(std::uint64_t seed, ModelOptions options, const fs::path& root)
        : seed_(seed), options_(options), rng_(seed), root_(root) {}

    // Runs the sequence; returns "" or what went wrong (with the step and its logs).
    std::string RunSequence() {
        fs::remove_all(root_);
        fs::create_directories(root_);
        db_ = root_ / "backend.db";
        StartBackend(0);
        const int devices = 2 + static_cast<int>(rng_() % 2);
        for (int d = 0; d < devices; ++d) {
            const std::string name = "device" + std::to_string(d);
            devices_.push_back({root_ / name, root_ / (name + "-config")});
            fs::create_directories(devices_.back().data);
            fs::create_directories(devices_.back().config);
        }
        // Every device starts a new game at the same moment, online: each takes a slot of its own.
        std::vector<Run> first;
        for (int d = 0; d < devices; ++d) first.push_back(PlayRun(d));
        if (auto why = Step("the first runs of all devices at once", first, false); !why.empty()) return why;
        for (int step = 0; step < options_.steps; ++step) {
            const std::string label = "step " + std::to_string(step);
            std::string why;
            const int device = static_cast<int>(rng_() % devices_.size());
            const auto local = Local(device);
            const auto slots = Slots(DeviceAccount(device));
            // A question that is really due is answered first.
            if (local.slot && RealConflict(local, slots) && rng_() % 4 != 0) {
                why = Step(label + ": answer the question on device " + std::to_string(device),
                           {AnswerRun(device)}, false);
            } else {
                switch (rng_() % 12) {
                    case 0:
                    case 1:
                    case 2:
                        why = Step(label + ": play on device " + std::to_string(device), {PlayRun(device)},
                                   false);
                        break;
                    case 3:
                    case 4: {
                        const int other =
                            static_cast<int>((device + 1 + rng_() % (devices_.size() - 1)) % devices_.size());
                        why = Step(label + ": devices " + std::to_string(device) + " and " +
                                       std::to_string(other) + " at the same time",
                                   {PlayRun(device), PlayRun(other)}, false);
                        break;
                    }
                    case 5:
                    case 6:
                        why = Step(
                            label + ": a backend fault while device " + std::to_string(device) + " plays",
                            {PlayRun(device)}, true);
                        break;
                    case 7:
                        why = BackendDownAndBack(label, device);
                        break;
                    case 8: {
                        std::vector<std::string> taken;
                        for (const char* s : kSlots)
                            if (slots.at(s).playTime >= 0) taken.push_back(s);
                        if (taken.empty()) {
                            why = Step(label + ": play on device " + std::to_string(device),
                                       {PlayRun(device)}, false);
                        } else {
                            const std::string slot = taken[rng_() % taken.size()];
                            why = Step(label + ": device " + std::to_string(device) + " loads " + slot,
                                       {LoadRun(device, slot)}, false);
                        }
                        break;
                    }
                    default:
                        if (EmailAccount().empty()) {
                            why = Step(
                                label + ": device " + std::to_string(device) + " creates the e-mail account",
                                {CreateAccountRun(device)}, false);
                        } else if (const auto outside = DevicesOutside(EmailAccount()); !outside.empty()) {
                            why = EmailLoginStep(label, outside[rng_() % outside.size()]);
                        } else {
                            why = Step(label + ": play on device " + std::to_string(device),
                                       {PlayRun(device)}, false);
                        }
                        break;
                }
            }
            if (!why.empty()) return why;
        }
        // Copies the backend applied late and no run has repaired yet: each owner runs once more.
        for (int tries = 0; !repairs_.empty(); ++tries) {
            const Repair& r = repairs_.front();
            if (tries == 3)
                return "seed " + std::to_string(seed_) + ": account " + r.account + ": " + r.slot +
                       " still holds a copy the backend applied late";
            const int device = r.device;
            if (auto why =
                    Step("the end: device " + std::to_string(device) + " plays (repairs a late-applied copy)",
                         {PlayRun(device)}, false);
                !why.empty())
                return why;
        }
        backend_.reset();
        return "";
    }

    // Devices that came into the e-mail account by an e-mail login.
    int EmailLogins() const { return emailLogins_; }

private:
    // ---- The backend ----

    void StartBackend(int port) {
        backend_.reset();
        std::vector<std::string> args = {"--db", db_.string(), "--write-window",
                                         std::to_string(options_.writeWindowSeconds)};
        if (port > 0) args.insert(args.end(), {"--port", std::to_string(port)});
        backend_.emplace(args);
        port_ = backend_->port();
        pw::net::ClientConfig c = backend_->Config();
        client_.Configure(c);
    }

    json Dev(const std::string& what, const json& body) {
        return pwtest::DevCall(client_, *backend_, what, body);
    }

    // The device's login id, as its config folder keeps it ("" before its first run).
    std::string LoginId(int device) {
        std::string id = ReadText(devices_[device].config / "device-login-id");
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        return id;
    }

    // The account the device's login reaches now ("" when none).
    std::string DeviceAccount(int device) {
        const std::string id = LoginId(device);
        if (id.empty()) return "";
        const json devices = Dev("Accounts", json::object())["Devices"];
        return devices.contains(id) ? devices[id].get<std::string>() : "";
    }

    std::vector<int> DevicesOutside(const std::string& account) {
        std::vector<int> outside;
        for (std::size_t d = 0; d < devices_.size(); ++d)
            if (DeviceAccount(static_cast<int>(d)) != account) outside.push_back(static_cast<int>(d));
        return outside;
    }

    std::string EmailAccount() {
        const json emails = Dev("Accounts", json::object())["Emails"];
        return emails.contains(kEmail) ? emails[kEmail].get<std::string>() : "";
    }

    AccountSlots AllSlots() {
        AccountSlots all;
        const json accounts = Dev("Accounts", json::object());
        for (const auto& id : accounts["PlayFabIds"])
            all[id.get<std::string>()] = Slots(id.get<std::string>());
        return all;
    }

    std::map<std::string, SlotSeen> Slots(const std::string& id) {
        std::map<std::string, SlotSeen> seen;
        for (const char* s : kSlots) seen[s] = {};
        if (id.empty()) return seen;
        const json data = Dev("UserData", {{"PlayFabId", id}})["Data"];
        for (const char* s : kSlots) {
            if (!data.contains(s)) continue;
            const auto record = JsonTextForm::Deserialize(data[s]["Value"].get<std::string>());
            seen[s].playTime = record ? record->TotalTimePlayed : -2;
            seen[s].writeId = record ? record->CloudWriteId.value_or("") : "";
        }
        return seen;
    }

    // ---- A device's local save ----

    LocalSeen Local(int device) {
        LocalSeen seen;
        const fs::path out = root_ / "print-save.json";
        Process p = Process::Start({GamePath(), "--data-dir", devices_[device].data.string(), "--config-dir",
                                    devices_[device].config.string(), "--print-save"},
                                   out);
        if (p.Wait(20) != "exit 0") return seen;
        const json j = json::parse(ReadText(out), nullptr, false);
        if (!j.is_object()) return seen;
        seen.exists = true;
        seen.playTime = j.value("TotalTimePlayed", 0.0);
        if (j.contains("CloudSaveName") && j["CloudSaveName"].is_string()) {
            const std::string name = j["CloudSaveName"].get<std::string>();
            if (!name.empty()) seen.slot = name;
        }
        if (j.contains("CloudWriteId") && j["CloudWriteId"].is_string()) {
            seen.writeId = j["CloudWriteId"].get<std::string>();
            seen.lineage.push_back(seen.writeId);
        }
        if (j.contains("CloudWriteHistory") && j["CloudWriteHistory"].is_string()) {
            std::istringstream in(j["CloudWriteHistory"].get<std::string>());
            for (std::string w; in >> w;) seen.lineage.push_back(w);
        }
        return seen;
    }

    static bool InLineage(const LocalSeen& local, const std::string& id) {
        return std::find(local.lineage.begin(), local.lineage.end(), id) != local.lineage.end();
    }

    // The game's slot holds an upload from another state of the game.
    static bool RealConflict(const LocalSeen& local, const std::map<std::string, SlotSeen>& slots) {
        if (!local.slot || !slots.count(*local.slot)) return false;
        const SlotSeen& s = slots.at(*local.slot);
        return s.playTime >= 0 && !s.writeId.empty() && !InLineage(local, s.writeId);
    }

    // ---- Runs ----

    std::string Seconds(double lo, double hi) {
        std::uniform_real_distribution<double> d(lo, hi);
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", d(rng_));
        return text;
    }

    Run PlayRun(int device) {
        Run r;
        r.device = device;
        r.script.push_back("waitreal " + Seconds(0.4, 1.5));  // the start-up connection
        const int segments = 1 + static_cast<int>(rng_() % 3);
        for (int i = 0; i < segments; ++i) {
            r.script.push_back("wait " + Seconds(3, options_.maxPlaySeconds));
            if (rng_() % 2) {
                r.script.push_back("key ctrl+s");
                r.script.push_back("waitreal " + Seconds(0.1, 1.0));
            }
        }
        r.script.push_back("quit");  // quitting saves and uploads
        return r;
    }

    Run LoadRun(int device, const std::string& slot) {
        static const std::map<std::string, std::string> buttons = {{"Save One", "CloudSaveOneButton"},
                                                                   {"Save Two", "CloudSaveTwoButton"},
                                                                   {"Save Three", "CloudSaveThreeButton"}};
        Run r;
        r.device = device;
        r.kind = Run::Kind::LoadSlot;
        r.loadedSlot = slot;
        r.accountScene = true;
        r.script = {"waitreal 1.5", "tap " + buttons.at(slot), "wait 0.5", "tap LoadCloudSaveButton",
                    "waitreal 1",   "wait " + Seconds(3, 60),  "quit"};
        return r;
    }

    Run AnswerRun(int device) {
        Run r;
        r.device = device;
        r.kind = Run::Kind::Answer;
        r.keep = rng_() % 2 == 0;
        r.script = {"waitreal 1",
                    "wait " + Seconds(1, 20),
                    "key ctrl+s",
                    "waitreal 1.5",
                    r.keep ? "tap KeepThisGameButton" : "tap LoadOtherSaveButton",
                    "waitreal 1",
                    "wait 2",
                    "quit"};
        return r;
    }

    Run EmailLoginRun(int device) {
        Run r;
        r.device = device;
        r.kind = Run::Kind::EmailLogin;
        r.accountScene = true;
        // The form needs the start-up connection done (the panel offers no login before).
        r.script = {"waitreal 2.5",
                    "tap LoginButton",
                    "wait 0.5",
                    "tap LoginEmail",
                    std::string("type ") + kEmail,
                    "tap LoginPassword",
                    std::string("type ") + kPassword,
                    "tap LoginSubmitButton",
                    "waitreal 2",
                    "wait " + Seconds(3, 30),
                    "quit"};
        return r;
    }

    // Logs the device in to the e-mail account another device created: alone, alone with a
    // backend fault, or while another device plays.
    std::string EmailLoginStep(const std::string& label, int device) {
        const std::string what = label + ": device " + std::to_string(device) + " logs in by e-mail";
        switch (rng_() % 3) {
            case 0:
                return Step(what + " (with a backend fault)", {EmailLoginRun(device)}, true);
            case 1: {
                const int other =
                    static_cast<int>((device + 1 + rng_() % (devices_.size() - 1)) % devices_.size());
                return Step(what + " while device " + std::to_string(other) + " plays",
                            {EmailLoginRun(device), PlayRun(other)}, false);
            }
            default:
                return Step(what, {EmailLoginRun(device)}, false);
        }
    }

    Run CreateAccountRun(int device) {
        Run r;
        r.device = device;
        r.kind = Run::Kind::CreateAccount;
        r.accountScene = true;
        r.script = {"waitreal 1.5",
                    "tap CreateAccountButton",
                    "wait 0.5",
                    "tap CreateEmail",
                    std::string("type ") + kEmail,
                    "tap CreatePassword",
                    std::string("type ") + kPassword,
                    "tap CreateSubmitButton",
                    "waitreal 1.5",
                    "wait " + Seconds(3, 30),
                    "quit"};
        return r;
    }

    // ---- Faults ----

    json RandomFault(bool emailLogin) {
        static const char* paths[] = {"/Client/GetUserData",
                                      "/Client/UpdateUserData",
                                      "/Client/LoginWithAndroidDeviceID",
                                      "*",
                                      "/Client/LoginWithEmailAddress",
                                      "/Client/LinkAndroidDeviceID"};
        static const char* modes[] = {"hang", "5xx", "garbage", "throttle", "expire", "lost-reply", "refuse"};
        const std::string mode = modes[rng_() % std::size(modes)];
        const std::size_t choices = emailLogin ? std::size(paths) : std::size(paths) - 2;
        json f = {
            {"Path", paths[rng_() % choices]}, {"Mode", mode}, {"Count", 1 + static_cast<int>(rng_() % 3)}};
        if (mode == "hang") f["Seconds"] = rng_() % 3 == 0 ? 12.0 : 3.0;
        if (mode == "throttle") f["Seconds"] = 1.0;
        return f;
    }

    std::string BackendDownAndBack(const std::string& label, int device) {
        backend_->Stop();
        Run r = PlayRun(device);
        auto why = Step(label + ": device " + std::to_string(device) + " plays while the backend is down",
                        {r}, false,
                        /*backendUp=*/false);
        StartBackend(port_);
        if (!why.empty()) return why;
        return Step(label + ": backend back, device " + std::to_string(device) + " plays", {PlayRun(device)},
                    false);
    }

    // ---- One step: runs (at the same time), then the checks ----

    std::string Step(const std::string& label, const std::vector<Run>& runs, bool fault,
                     bool backendUp = true) {
        ++stepNumber_;
        std::map<int, LocalSeen> before;
        std::map<int, std::string> accountBefore;
        for (const auto& r : runs) before[r.device] = Local(r.device);
        std::vector<std::string> accountsBefore;
        for (std::size_t d = 0; d < devices_.size(); ++d)
            accountsBefore.push_back(backendUp ? DeviceAccount(static_cast<int>(d)) : lastAccounts_.at(d));
        const AccountSlots slotsBefore = backendUp ? AllSlots() : lastSlots_;
        auto slotsOf = [&](const AccountSlots& all, const std::string& account) {
            auto it = all.find(account);
            return it == all.end() ? Slots("") : it->second;
        };
        bool emailLogin = false;
        for (const auto& r : runs) emailLogin = emailLogin || r.kind == Run::Kind::EmailLogin;
        std::vector<Process> procs;
        std::vector<fs::path> scripts;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const fs::path script =
                root_ / ("step" + std::to_string(stepNumber_) + "-" + std::to_string(i) + ".txt");
            std::ofstream(script) << [&] {
                std::string text;
                for (const auto& line : runs[i].script) text += line + "\n";
                return text;
            }();
            std::vector<std::string> args = {GamePath(),     "--headless",
                                             "--data-dir",   devices_[runs[i].device].data.string(),
                                             "--config-dir", devices_[runs[i].device].config.string(),
                                             "--backend",    "http://127.0.0.1:" + std::to_string(port_),
                                             "--script",     script.string()};
            if (runs[i].accountScene) args.insert(args.end(), {"--scene", "AccountScene"});
            procs.push_back(Process::Start(
                args, root_ / ("step" + std::to_string(stepNumber_) + "-" + std::to_string(i) + ".log")));
            scripts.push_back(script);
        }
        std::string faultText;
        if (fault) {
            // At the start of the run or a little into it; for an e-mail login, once the form
            // is sent (so that it hits the login and the link, and the form is there to use).
            const json f = RandomFault(emailLogin);
            faultText = f.dump();
            if (emailLogin)
                usleep(static_cast<useconds_t>(2000000 + rng_() % 1000000));
            else if (rng_() % 2)
                usleep(static_cast<useconds_t>(rng_() % 1500000));
            Dev("Fault", f);
        }
        std::vector<std::string> status;
        for (auto& p : procs) status.push_back(p.Wait(90));
        if (fault) ClearAllFaults();
        const AccountSlots slotsAfter = backendUp ? AllSlots() : slotsBefore;
        lastSlots_ = slotsAfter;
        std::vector<std::string> accountsAfter = accountsBefore;
        if (backendUp)
            for (std::size_t d = 0; d < devices_.size(); ++d)
                accountsAfter[d] = DeviceAccount(static_cast<int>(d));
        lastAccounts_ = accountsAfter;
        const std::string email = backendUp ? EmailAccount() : "";

        const std::string done = label + (fault ? " (fault " + faultText + ")" : "");
        auto fail = [&](const std::string& what) {
            std::string text = "seed " + std::to_string(seed_) + ", " + done + ": " + what;
            text += "\n--- the steps before";
            for (const auto& earlier : history_) text += "\n  " + earlier;
            for (std::size_t i = 0; i < procs.size(); ++i)
                text += "\n--- script " + scripts[i].string() + "\n" + ReadText(scripts[i]) + "--- log\n" +
                        ReadText(procs[i].log);
            return text;
        };
        std::set<std::pair<std::string, std::string>> keptSlots;  // (account, slot)
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Run& r = runs[i];
            const std::string device = "device " + std::to_string(r.device);
            if (status[i] != "exit 0") return fail(device + " ended with " + status[i]);
            const std::string log = ReadText(procs[i].log);
            const auto& was = before[r.device];
            const auto now = Local(r.device);
            const auto& mySlotsBefore = slotsOf(slotsBefore, accountsBefore[r.device]);
            // The local save never loses play time (a slot the player loaded replaces it).
            const bool replaced = r.kind == Run::Kind::LoadSlot || (r.kind == Run::Kind::Answer && !r.keep);
            if (!now.exists) return fail(device + " has no readable local save");
            if (!replaced && now.playTime + 0.5 < was.playTime)
                return fail(device + "'s local play time went from " + std::to_string(was.playTime) + " to " +
                            std::to_string(now.playTime));
            if (r.kind == Run::Kind::LoadSlot && now.playTime + 0.5 < mySlotsBefore.at(r.loadedSlot).playTime)
                return fail("the loaded game lost play time");
            // No question without a real conflict: before the run, the game's slot held an
            // upload from another game state, or another device of this step wrote it. A game
            // that has just come into the e-mail account has no slot there to ask about.
            const bool asked = Count(log, "was saved by another device") > 0;
            const bool concurrent = runs.size() > 1;
            const bool moved = accountsAfter[r.device] != accountsBefore[r.device];
            if (asked && r.kind == Run::Kind::EmailLogin && moved)
                return fail(device + " asked about a slot of the account it has just logged in to");
            if (asked && !concurrent && !moved && !RealConflict(was, mySlotsBefore)) {
                std::string seen = "account " + accountsBefore[r.device] + " of";
                for (const auto& [a, x] : slotsBefore) seen += " " + a;
                seen += ", local slot " + was.slot.value_or("none") + ", write ids";
                for (const auto& w : was.lineage) seen += " " + w;
                for (const auto& [slot, held] : mySlotsBefore)
                    seen +=
                        "; " + slot + ": " + std::to_string(held.playTime) + " s, write id " + held.writeId;
                return fail(device + " asked about a slot without a real conflict (" + seen + ")");
            }
            if (r.kind == Run::Kind::Answer && r.keep && was.slot)
                keptSlots.insert({accountsBefore[r.device], *was.slot});
        }
        if (backendUp) {
            // No slot's play time goes down, and no slot is lost, unless the player kept this game over it.
            for (const auto& [account, slots] : slotsBefore) {
                const auto& afterSlots = slotsOf(slotsAfter, account);
                for (const char* s : kSlots) {
                    const SlotSeen& a = slots.at(s);
                    const SlotSeen& b = afterSlots.at(s);
                    if (a.playTime < 0) continue;
                    if (b.playTime + 0.5 < a.playTime && !keptSlots.count({account, s})) {
                        // The backend carried out an upload of this device's game after a newer
                        // one of the same game (a request held past the game's time-out): no
                        // conditional write can stop that, so the game must put its newer copy
                        // back, the next time it runs at the latest.
                        if (const int owner = LateWriteOwner(a, b); owner >= 0) {
                            repairs_.push_back({account, s, a.playTime, owner, stepNumber_});
                            continue;
                        }
                        return fail("account " + account + ": " + s + "'s play time went from " +
                                    std::to_string(a.playTime) + " to " + std::to_string(b.playTime));
                    }
                }
            }
            // A late-applied older copy is repaired by the owner's next run.
            for (auto it = repairs_.begin(); it != repairs_.end();) {
                const bool ran = std::any_of(runs.begin(), runs.end(),
                                             [&](const Run& r) { return r.device == it->device; });
                if (it->step == stepNumber_ || !ran) {
                    ++it;
                    continue;
                }
                const double now = slotsOf(slotsAfter, it->account).at(it->slot).playTime;
                if (now + 0.5 < it->playTime && accountsAfter[it->device] == it->account)
                    return fail("account " + it->account + ": " + it->slot + " still holds the older copy (" +
                                std::to_string(now) + " s) the backend applied late, not the device's " +
                                std::to_string(it->playTime) + " s");
                it = repairs_.erase(it);
            }
            // Each device stays on its account; an e-mail login moves it to the e-mail account
            // (always, without a fault); a first run finds a new account of its own.
            for (std::size_t d = 0; d < devices_.size(); ++d) {
                const std::string device = "device " + std::to_string(d);
                const auto run = std::find_if(runs.begin(), runs.end(),
                                              [&](const Run& r) { return r.device == static_cast<int>(d); });
                const bool loggedIn = run != runs.end() && run->kind == Run::Kind::EmailLogin;
                const std::string& a = accountsBefore[d];
                const std::string& b = accountsAfter[d];
                if (run != runs.end() && b.empty()) return fail(device + " is on no account after its run");
                if (a.empty()) {
                    if (!b.empty() && slotsBefore.count(b))
                        return fail(device + "'s first run landed on an existing account");
                    continue;
                }
                if (loggedIn && !fault && b != email)
                    return fail(device + "'s e-mail login did not bring it to the e-mail account");
                if (b != a && !(loggedIn && b == email))
                    return fail(device + " moved from account " + a + " to " + b +
                                " without an e-mail login");
                if (loggedIn && b != a) ++emailLogins_;
            }
        }
        history_.push_back(done);
        return "";
    }

    // The device whose game both copies of a slot are, the newer one (before) and the older one
    // (after); -1 when no device's game is both.
    int LateWriteOwner(const SlotSeen& before, const SlotSeen& after) {
        if (before.writeId.empty() || after.writeId.empty() || before.writeId == after.writeId) return -1;
        for (std::size_t d = 0; d < devices_.size(); ++d) {
            const LocalSeen local = Local(static_cast<int>(d));
            if (InLineage(local, before.writeId) && InLineage(local, after.writeId) &&
                local.writeId != after.writeId)
                return static_cast<int>(d);
        }
        return -1;
    }

    void ClearAllFaults() {
        for (const char* path :
             {"*", "/Client/GetUserData", "/Client/UpdateUserData", "/Client/LoginWithAndroidDeviceID",
              "/Client/LoginWithEmailAddress", "/Client/LinkAndroidDeviceID"})
            Dev("Fault", {{"Path", path}, {"Mode", "none"}});
    }

    std::uint64_t seed_;
    ModelOptions options_;
    std::mt19937_64 rng_;
    fs::path root_;
    fs::path db_;
    std::optional<pwtest::DevServerProcess> backend_;
    int port_ = 0;
    pw::net::PlayFabClient client_;
    std::vector<Device> devices_;
    AccountSlots lastSlots_;
    std::vector<std::string> lastAccounts_;
    int emailLogins_ = 0;
    int stepNumber_ = 0;
    std::vector<std::string> history_;  // the steps that passed, with their faults
    // A slot that went back to an older copy of a device's game, until that device runs again.
    struct Repair {
        std::string account;
        std::string slot;
        double playTime = 0;  // what the slot held before
        int device = 0;
        int step = 0;
    };
    std::vector<Repair> repairs_;
};

fs::path ModelRoot(std::uint64_t seed) {
    return fs::temp_directory_path() /
           ("pw-cloud-model-" + std::to_string(getpid()) + "-" + std::to_string(seed));
}

std::string RunSeed(std::uint64_t seed, ModelOptions options, int* emailLogins = nullptr) {
    const fs::path root = ModelRoot(seed);
    std::string why;
    {
        CloudModel model(seed, options, root);
        why = model.RunSequence();
        if (emailLogins) *emailLogins = model.EmailLogins();
    }
    if (why.empty()) fs::remove_all(root);
    return why;
}

// A few short sequences, one test each so that they run side by side.
class CloudModelSequence : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(CloudModelSequence, KeepsEveryGame) {
    pw::Log::SetEchoToStderr(false);
    EXPECT_EQ(RunSeed(GetParam(), {.steps = 2, .writeWindowSeconds = 0.3, .maxPlaySeconds = 20}), "");
    pw::Log::SetEchoToStderr(true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CloudModelSequence, ::testing::Values(1u, 3u, 4u));

// The soak: PW_CLOUD_SOAK="FIRST_SEED COUNT STEPS" (default "1 200 8"); scripts/cloud-soak.sh
// runs it in parallel shards.
TEST(CloudModelTest, DISABLED_Soak) {
    pw::Log::SetEchoToStderr(false);
    std::uint64_t first = 1;
    int count = 200, steps = 8;
    if (const char* soakRange = std::getenv("PW_CLOUD_SOAK")) {
        std::istringstream in(soakRange);
        in >> first >> count >> steps;
    }
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(i);
        int emailLogins = 0;
        const std::string why =
            RunSeed(seed, {.steps = steps, .writeWindowSeconds = 3, .maxPlaySeconds = 45}, &emailLogins);
        std::printf("seed %llu: %s (e-mail logins: %d)\n", static_cast<unsigned long long>(seed),
                    why.empty() ? "ok" : "FAILED", emailLogins);
        std::fflush(stdout);
        if (!why.empty()) {
            ++failed;
            ADD_FAILURE() << why;
        }
    }
    std::printf("%d of %d sequences failed\n", failed, count);
    pw::Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace game::testing
