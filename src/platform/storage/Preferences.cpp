#include "platform/storage/Preferences.h"

#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonDepth.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

struct PrefState {
    std::recursive_mutex mutex;
    bool loaded = false;
    std::filesystem::path loadedFrom;
    // Paths::DataDirGeneration() when loadedFrom was last checked: reads on every frame (the
    // comfort switches) then cost a comparison, not a rebuilt path.
    std::uint64_t checkedGeneration = 0;
    // Members that are not integers (written by hand or a later build) are kept as they are
    // and written back, so nothing in the file is lost.
    nlohmann::json values = nlohmann::json::object();
    // Last write failure, so that a save failing every minute is logged once.
    std::string lastWriteError;
};

constexpr int kMaxJsonDepth = 64;

PrefState& State() {
    static PrefState state;
    return state;
}

void LoadFrom(PrefState& state, const std::filesystem::path& file) {
    state.values = nlohmann::json::object();
    state.loaded = true;
    state.loadedFrom = file;
    std::string error;
    const auto text = AtomicFile::Read(file, &error);
    if (!text) return;  // no file yet: every key has its default
    // Deep nesting is refused like any other damage: writing it back would recurse once per level.
    nlohmann::json parsed = JsonDepthAtMost(*text, kMaxJsonDepth)
                                ? nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false)
                                : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!parsed.is_discarded() && parsed.is_object()) {
        state.values = std::move(parsed);
        return;
    }
    // Unreadable: keep the file for inspection rather than overwrite it on the next save.
    std::string moveError;
    const auto moved = AtomicFile::MoveAside(file, &moveError);
    Log::Error(
        "preferences file " + file.string() + " is not a JSON object; starting with defaults" +
        (moved ? " (kept as " + moved->string() + ")" : " (could not move it aside: " + moveError + ")"));
}

PrefState& Loaded() {
    PrefState& state = State();
    const std::uint64_t generation = Paths::DataDirGeneration();
    if (state.loaded && state.checkedGeneration == generation) return state;
    // Only a different file is read again: unsaved changes survive an override set to the
    // folder already in use.
    const auto file = Preferences::FilePath();
    if (!state.loaded || state.loadedFrom != file) LoadFrom(state, file);
    state.checkedGeneration = generation;
    return state;
}

}  // namespace

std::filesystem::path Preferences::FilePath() {
    return Paths::DataDir() / kFileName;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    const auto& values = Loaded().values;
    const auto it = values.find(key);
    if (it == values.end() || !it->is_number_integer()) return defaultValue;
    const auto wide = it->get<long long>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(wide);
}

void Preferences::SetInt(const std::string& key, int value) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    Loaded().values[key] = value;
}

bool Preferences::HasKey(std::string_view key) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return Loaded().values.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    Loaded().values.erase(key);
}

void Preferences::DeleteAll() {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    Loaded().values = nlohmann::json::object();
}

bool Preferences::Save() {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    PrefState& state = Loaded();
    // The folder may have gone since it was made when the store was loaded.
    if (!Paths::ReadOnly()) Paths::EnsureDirectory(state.loadedFrom.parent_path());
    std::string error;
    if (!AtomicFile::Write(state.loadedFrom, state.values.dump(2) + "\n", {}, &error)) {
        if (error != state.lastWriteError) Log::Error("cannot save preferences: " + error);
        state.lastWriteError = error;
        return false;
    }
    state.lastWriteError.clear();
    return true;
}

void Preferences::ResetForTests() {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().loaded = false;
    State().loadedFrom.clear();
    State().checkedGeneration = 0;
    State().values = nlohmann::json::object();
    State().lastWriteError.clear();
}

}  // namespace pw
