#pragma once
// The main loop of the game, shared by the window and the headless runner.
//
// One frame, in order:
//   Start of components enabled since the last frame;
//   fixed steps from the accumulator (scaled time): FixedUpdate of every component, then
//   the scene systems' step (physics, whose contact handlers run after the world step);
//   Update; routines; LateUpdate; delayed pool returns; drawing; end-of-frame routines;
//   destruction of objects destroyed in the frame; scene switches.
// With time scale 0 no fixed step runs and deltaTime is 0.
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"

namespace pw {

class Scene;

class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void DrawFrame(Scene& scene) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine (one per process at a time), or nullptr.
    static Engine* Instance() { return instance_; }

    SceneManager& scenes() { return scenes_; }
    Scene* activeScene() const { return scenes_.activeScene(); }

    // Runs one frame of `unscaledDeltaSeconds` real time.
    void Frame(float unscaledDeltaSeconds, FrameDrawer* drawer = nullptr);
    // Fixed steps run in the last frame (tests, benchmarks).
    int lastFixedSteps() const { return lastFixedSteps_; }

    // App lifecycle notifications, delivered to every active, enabled component.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Input: handlers are asked from the highest priority down.
    void AddInputHandler(InputHandler* handler, int priority);
    void RemoveInputHandler(InputHandler* handler);
    bool DispatchPointer(const PointerEvent& e);
    bool DispatchKey(const KeyEvent& e);
    bool DispatchWheel(const WheelEvent& e);
    bool DispatchText(const char* utf8);

private:
    static inline Engine* instance_ = nullptr;
    SceneManager scenes_;
    double accumulator_ = 0.0;
    int lastFixedSteps_ = 0;
    struct HandlerEntry {
        InputHandler* handler;
        int priority;
    };
    std::vector<HandlerEntry> handlers_;
};

}  // namespace pw
