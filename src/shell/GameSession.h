#pragma once
// One run of the game on its engine, the same for every front end: the desktop's loop
// (app::RunGame), the browser's animation frames (web/main/WebMain.cpp) and the balance
// simulator (sim::RunSimulation). The front end owns the window, the input, the pacing and
// what it does with the frames; the session owns the order of starting, of a frame and of
// leaving.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/PhysicsTapRouter.h"

namespace game {

class GameSession {
public:
    struct Options {
        // The scene to start with; empty: the loading scene, which connects to the backend.
        std::string startScene;
        // Whether the online side runs (the desktop and the browser). The simulator plays
        // offline: no backend call may change its figures.
        bool online = true;
    };

    GameSession();
    // Without Stop (a front end that failed on the way) there is no quit save, but the online
    // side still stops.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    pw::Engine& engine() { return engine_; }

    // A scene of the front end's own (the sandbox, the statistics preview), before Start.
    void RegisterScene(const std::string& name, pw::SceneManager::Builder build);

    // In this order: registers the game's scenes (loading, game, transition, account); checks
    // the start scene, so that an unknown name fails before anything online starts; starts the
    // online side (at once connecting when the start scene is not the loading scene, which
    // otherwise connects itself); routes taps on the field to the components under them; loads
    // the start scene. False, with `error` set, when no scene has the start scene's name.
    bool Start(const Options& options, std::string* error);

    // One frame of `dt` seconds: the backend's finished calls complete first
    // (OnlineServices::Frame), so the frame sees their results; then Engine::Frame, drawn when
    // `drawer` is given.
    void Frame(float dt, pw::FrameDrawer* drawer = nullptr);

    // The player leaves: the quit notification saves the game (and hands its upload to the
    // backend). Once; later calls do nothing.
    void Quit();
    // After Quit: the calls still on their way get OnlineServices' grace time, then the client
    // closes and what is still pending is cancelled, the code waiting on it running to its end
    // while every module it touches is alive, before any static is destroyed
    // (OnlineServices::Stop); then the preferences are saved, with whatever those last answers
    // changed. Quits first if that has not happened. Once; later calls do nothing.
    void Stop();

    bool online() const { return online_; }

private:
    pw::Engine engine_;
    pw::PhysicsTapRouter taps_;
    bool started_ = false;
    bool online_ = false;
    bool quit_ = false;
    bool stopped_ = false;
};

}  // namespace game
