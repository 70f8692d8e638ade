#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace pw {

Engine::Engine() {
    // Throwing before the assignment keeps the first engine registered, because no destructor runs
    // for an object whose constructor threw.
    if (instance_) throw std::logic_error("Engine: only one engine may run at a time");
    instance_ = this;
    Time::Reset();
    Application::ClearQuitRequest();
}

Engine::~Engine() {
    // Scenes go while the instance pointer is still set, so code run by the unload can still reach
    // Instance().
    scenes_.UnloadAll();
    instance_ = nullptr;
}

void Engine::Frame(float unscaledDeltaSeconds, FrameDrawer* drawer) {
    if (unscaledDeltaSeconds < 0.f) unscaledDeltaSeconds = 0.f;  // a clock set back is no time
    // Only game time is clipped. With a maximum of 0.1 and scale 1, a 2 s stall moves time by 0.1
    // but unscaledTime by the full 2.
    const float clipped = std::min(unscaledDeltaSeconds, Time::maximumDeltaTime_);
    const float scaled = clipped * Time::timeScale_;
    Time::unscaledDeltaTime_ = unscaledDeltaSeconds;
    Time::unscaledTime_ += unscaledDeltaSeconds;
    Time::deltaTime_ = scaled;
    Time::time_ += scaled;

    scenes_.SetInFrame(true);
    Scene* scene = scenes_.activeScene();
    lastFixedSteps_ = 0;
    if (scene) {
        scene->RunPendingStarts();

        const double step = Time::fixedDeltaTime_;
        // Rounded up so a full clipped frame at scale 1 fits: a maximum of 0.25 with a step of 0.1
        // allows 3 steps.
        const int maxSteps = static_cast<int>(std::ceil(Time::maximumDeltaTime_ / step));
        accumulator_ += scaled;
        Time::inFixedStep_ = true;
        // Code run in a fixed step reads the step length as deltaTime; the frame's own value
        // returns before Update.
        Time::deltaTime_ = static_cast<float>(step);
        // The tolerance lets a sum that rounding left just under one step still count, so the
        // accumulator may end slightly below zero.
        while (accumulator_ + 1e-9 >= step && lastFixedSteps_ < maxSteps) {
            scene->RunFixedUpdate();
            scene->RunSystemsFixedStep(static_cast<float>(step));
            accumulator_ -= step;
            ++lastFixedSteps_;
        }
        // Whole steps are discarded but the fraction stays: 0.45 left with a step of 0.125 becomes
        // 0.075.
        if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, step);  // too far behind: drop
        Time::inFixedStep_ = false;
        Time::deltaTime_ = scaled;

        // A second pass catches components queued during the fixed steps, so they start before
        // this frame's Update.
        scene->RunPendingStarts();
        scene->RunUpdate();
        scene->RunRoutines(RoutineWait::Phase::Update);
        scene->RunLateUpdate();
        scene->pool().Tick();
        if (drawer) drawer->DrawFrame(*scene);
        scene->RunRoutines(RoutineWait::Phase::EndOfFrame);
        scene->FlushDestroyed();
    }
    // Counted after the routines have run, and also when there is no active scene.
    ++Time::frameCount_;
    scenes_.SetInFrame(false);
    scenes_.EndOfFrame();
}

void Engine::SendApplicationFocus(bool hasFocus) {
    if (Scene* s = scenes_.activeScene())
        s->ForEachActiveComponent([&](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Engine::SendApplicationPause(bool paused) {
    if (Scene* s = scenes_.activeScene())
        s->ForEachActiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationQuit() {
    if (Scene* s = scenes_.activeScene())
        s->ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Engine::AddInputHandler(InputHandler* handler, int priority) {
    // Every dispatch calls each handler listed; a null one would be called too.
    assert(handler && "AddInputHandler needs a handler");
    RemoveInputHandler(handler);
    handlers_.push_back({handler, priority});
    std::stable_sort(handlers_.begin(), handlers_.end(),
                     [](const HandlerEntry& a, const HandlerEntry& b) { return a.priority > b.priority; });
}

void Engine::RemoveInputHandler(InputHandler* handler) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const HandlerEntry& e) { return e.handler == handler; }),
                    handlers_.end());
}

namespace {
// A scene switch asked for by an input handler (a button's click) waits for the end of the next
// frame: switching at once would destroy the widget that is still handling the event.
class DeferSceneSwitches {
public:
    // The earlier flag is remembered so that a dispatch made inside a running frame does not clear
    // it on exit.
    explicit DeferSceneSwitches(SceneManager& scenes) : scenes_(scenes), was_(scenes.InFrame()) {
        scenes_.SetInFrame(true);
    }
    ~DeferSceneSwitches() { scenes_.SetInFrame(was_); }

private:
    SceneManager& scenes_;
    bool was_;
};
}  // namespace

bool Engine::DispatchPointer(const PointerEvent& e) {
    DeferSceneSwitches defer(scenes_);
    auto list = handlers_;  // a handler may add or remove handlers
    for (auto& h : list)
        if (h.handler->HandlePointer(e)) return true;
    return false;
}

bool Engine::DispatchKey(const KeyEvent& e) {
    DeferSceneSwitches defer(scenes_);
    // A handler removed during dispatch remains in this copy and may still be asked, so it must
    // stay alive until the dispatch returns.
    auto list = handlers_;
    for (auto& h : list)
        if (h.handler->HandleKey(e)) return true;
    return false;
}

bool Engine::DispatchWheel(const WheelEvent& e) {
    DeferSceneSwitches defer(scenes_);
    auto list = handlers_;
    for (auto& h : list)
        if (h.handler->HandleWheel(e)) return true;
    return false;
}

bool Engine::DispatchText(const char* utf8) {
    auto list = handlers_;
    for (auto& h : list)
        if (h.handler->HandleText(utf8)) return true;
    // False means that no handler took the text, which includes an empty list.
    return false;
}

}  // namespace pw
