#include "platform/services/GameService.h"

#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

struct ServiceState {
    bool initialised = false;
    bool loaded = false;
    // The file the record came from, and the one Write() puts it back to. Comparing it with the
    // current path shows when the data folder has moved.
    std::filesystem::path loadedFrom;
    // Unlocked achievements and the best score per board. Members this build does not know are kept
    // and written back, so nothing in the file is lost.
    nlohmann::json record = nlohmann::json::object();
    std::function<void()> achievementsPresenter;
    std::function<void()> leaderboardPresenter;
    std::vector<std::pair<int, std::function<void()>>> signInListeners;
    int nextListenerId = 1;
    std::function<void(std::string_view)> unlockListener;
};

ServiceState& State() {
    static ServiceState state;
    return state;
}

// Gives a section that can be written to, creating it when absent and replacing it when it is not
// an object. Because it may change the record, the read-only queries use find() instead.
nlohmann::json& Section(nlohmann::json& record, const char* name) {
    nlohmann::json& section = record[name];
    if (!section.is_object()) section = nlohmann::json::object();
    return section;
}

void LoadFrom(ServiceState& s, const std::filesystem::path& file) {
    s.record = nlohmann::json::object();
    s.loaded = true;
    s.loadedFrom = file;
    std::string error;
    const auto text = AtomicFile::Read(file, &error, 1u << 20);
    if (!text) return;  // nothing unlocked yet
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        s.record = std::move(parsed);
        return;
    }
    // Kept for inspection rather than overwritten by the next unlock.
    std::string moveError;
    const auto moved = AtomicFile::MoveAside(file, &moveError);
    Log::Error(
        "game service record " + file.string() + " is not a JSON object; starting empty" +
        (moved ? " (kept as " + moved->string() + ")" : " (could not move it aside: " + moveError + ")"));
}

ServiceState& Loaded() {
    ServiceState& s = State();
    const auto file = GameService::FilePath();
    if (!s.loaded || s.loadedFrom != file) LoadFrom(s, file);
    return s;
}

bool Write(ServiceState& s) {
    std::string error;
    if (!Paths::EnsureDirectory(s.loadedFrom.parent_path())) return false;
    if (AtomicFile::Write(s.loadedFrom, s.record.dump(2), {}, &error)) return true;
    Log::Error("cannot write the game service record " + s.loadedFrom.string() + ": " + error);
    return false;
}

}  // namespace

std::filesystem::path GameService::FilePath() {
    return Paths::DataDir() / kFileName;
}

void GameService::Initialise() {
    // Set before the listeners run, so a listener can already unlock achievements or report
    // scores. Calling this again runs the listeners again.
    ServiceState& s = State();
    s.initialised = true;
    // A copy: a listener may add or remove listeners.
    const auto listeners = s.signInListeners;
    for (const auto& [id, listener] : listeners)
        if (listener) listener();
}

bool GameService::IsInitialised() {
    return State().initialised;
}

bool GameService::UnlockAchievement(std::string_view name) {
    if (!IsInitialised() || name.empty()) return false;
    ServiceState& s = Loaded();
    nlohmann::json& unlocked = Section(s.record, "achievements");
    const std::string key(name);
    // Already unlocked, so there is no write and the listener stays silent.
    if (unlocked.contains(key)) return false;
    unlocked[key] = true;
    if (!Write(s)) {
        unlocked.erase(key);  // not kept: the next check asks again
        return false;
    }
    // Runs only after the write has succeeded, so the listener hears of unlocks that are already
    // on disk.
    if (s.unlockListener) s.unlockListener(name);
    return true;
}

bool GameService::IsUnlocked(std::string_view name) {
    ServiceState& s = Loaded();
    // Looks without Section() so that a query leaves the record as it was.
    const auto it = s.record.find("achievements");
    return it != s.record.end() && it->is_object() && it->contains(std::string(name));
}

bool GameService::ReportScore(std::string_view leaderboard, std::int64_t score) {
    if (!IsInitialised() || leaderboard.empty()) return false;
    ServiceState& s = Loaded();
    nlohmann::json& boards = Section(s.record, "leaderboards");
    const std::string key(leaderboard);
    const auto it = boards.find(key);
    // With 500 stored, a report of 400 or 500 returns true without touching the file, while 600
    // goes on to be written. A stored value that is not an integer counts as no score and is
    // replaced.
    if (it != boards.end() && it->is_number_integer() && it->get<std::int64_t>() >= score) return true;
    // Copied before the assignment below overwrites it; null stands for a board that had no entry.
    const nlohmann::json previous = it != boards.end() ? *it : nlohmann::json();
    boards[key] = score;
    if (Write(s)) return true;
    // Puts the board back as it was, so a later report of the same score is written again instead
    // of being taken as already stored.
    if (previous.is_null())
        boards.erase(key);
    else
        boards[key] = previous;
    return false;
}

std::optional<std::int64_t> GameService::BestScore(std::string_view leaderboard) {
    ServiceState& s = Loaded();
    const auto boards = s.record.find("leaderboards");
    if (boards == s.record.end() || !boards->is_object()) return std::nullopt;
    const auto it = boards->find(std::string(leaderboard));
    if (it == boards->end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

void GameService::ShowAchievementsUI() {
    if (State().achievementsPresenter) State().achievementsPresenter();
}

void GameService::ShowLeaderboardUI() {
    if (State().leaderboardPresenter) State().leaderboardPresenter();
}

void GameService::SetAchievementsPresenter(std::function<void()> presenter) {
    State().achievementsPresenter = std::move(presenter);
}

void GameService::SetLeaderboardPresenter(std::function<void()> presenter) {
    State().leaderboardPresenter = std::move(presenter);
}

int GameService::AddSignInListener(std::function<void()> listener) {
    ServiceState& s = State();
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = s.nextListenerId++;
    s.signInListeners.emplace_back(id, std::move(listener));
    return id;
}

void GameService::RemoveSignInListener(int id) {
    auto& listeners = State().signInListeners;
    // An unknown id matches nothing and is ignored.
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void GameService::SetUnlockListener(std::function<void(std::string_view name)> listener) {
    State().unlockListener = std::move(listener);
}

void GameService::ResetForTests() {
    State() = ServiceState{};
}

}  // namespace pw
