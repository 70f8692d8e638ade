#pragma once
// Per-frame routines of components, as C++20 coroutines:
//
//   pw::Routine Blink() {
//       while (true) {
//           co_await pw::WaitForSeconds{0.5f};   // scaled time
//           Toggle();
//       }
//   }
//   ... StartCoroutine(Blink());
//
// A routine runs at once up to its first wait; the engine resumes it after the frame's
// Update when its wait is over (WaitForEndOfFrame: after the frame is drawn). The owning
// component destroys its routines when it is disabled, so a routine never outlives the
// object state it reads. Routines may co_await other routines and Task<T> results.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace pw {

template <class T>
class Task;
struct TaskStateBase;

struct RoutineWait {
    enum class Phase { Update, EndOfFrame };
    enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, Task, Child };
    Kind kind = Kind::None;
    double resumeAt = 0.0;
    std::function<bool()> until;
    std::shared_ptr<TaskStateBase> task;
};

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForEndOfFrame {};
struct WaitForNextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(WaitForEndOfFrame);
        Suspend await_transform(WaitForNextFrame);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(Routine&& nested);
        // A task is polled once per frame; the routine then gets its result (or its error).
        template <class T>
        struct TaskPoll {
            Task<T> task;
            bool await_ready() const noexcept { return task.IsReady(); }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            decltype(auto) await_resume() const { return task.Result(); }
        };
        template <class T>
        TaskPoll<T> await_transform(const Task<T>& task);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over (to the component that runs it).
    std::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = nullptr;
        return h;
    }

    // Resumes `h` if its wait (or its innermost nested routine's) is over. Returns true when
    // the routine has finished. Used by Component.
    static bool Tick(std::coroutine_handle<promise_type> h, RoutineWait::Phase phase);
    static void Destroy(std::coroutine_handle<promise_type> h);

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace pw

#include "platform/engine/Task.h"

namespace pw {
template <class T>
Routine::promise_type::TaskPoll<T> Routine::promise_type::await_transform(const Task<T>& task) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Task;
    wait.task = task.State();
    return TaskPoll<T>{task};
}
}  // namespace pw
