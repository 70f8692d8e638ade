#pragma once
// What the game benchmarks share: a data folder of their own that is removed when they finish,
// a new or a late game in it, and the game scene as the game builds it.
#include <filesystem>

namespace benchmark {
class State;
}  // namespace benchmark

namespace pw {
class Engine;
class RenderDevice;
class Scene;
}  // namespace pw

namespace bench {

// A fresh, empty data folder with the game's settings pointed at it for its lifetime; the
// folder and everything in it is removed when this goes away.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Opens `device` headless with the benchmark's two arguments as the output's width and height;
// false, the benchmark skipped with the device's error, when it cannot.
bool OpenHeadlessAtArgs(pw::RenderDevice& device, benchmark::State& state);

// Writes a late game into the current data folder: every element unlocked in both roles, the
// last one selected, its grinders at their highest teeth, damage and spin levels and its
// material at the highest spawn level (a block every second). The next scene load reads it.
void WriteLateGame();

// The game scene's play field as the game lays it out, without the interface: the game
// controller first (its autosave held: no disk writes inside a timed frame; the save
// benchmarks measure it), then the field wired into it.
void BuildFieldScene(pw::Scene& s);

// Keeps the game controller's autosave (disk writes) out of timed frames; the save benchmarks
// measure it. Call after the game scene has loaded.
void HoldAutosave();

}  // namespace bench
