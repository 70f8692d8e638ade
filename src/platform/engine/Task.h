#pragma once
// Awaitable result of asynchronous work (backend calls, file work), completed on the main
// thread. A coroutine returning Task<T> starts at once and runs until its first co_await;
// whoever awaits it resumes when it completes. Plain callback code completes one through
// TaskCompletionSource<T>.
//
//   pw::Task<bool> Connect() { auto ok = co_await client.Login(); co_return ok; }
//
// Routines (Coroutine.h) may co_await a Task too; they poll it once per frame, so a routine
// stopped by its component never leaves a dangling continuation behind.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pw {

struct TaskStateBase {
    bool ready = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    std::vector<std::function<void()>> onReady;
    virtual ~TaskStateBase() = default;

    void MarkReady() {
        ready = true;
        auto callbacks = std::move(onReady);
        onReady.clear();
        if (auto c = std::exchange(continuation, nullptr)) c.resume();
        for (auto& cb : callbacks) cb();
    }
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
class TaskCompletionSource;

namespace detail {
template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        state->error = std::current_exception();
        state->MarkReady();
    }
};
}  // namespace detail

template <class T = void>
class Task {
public:
    struct promise_type : detail::TaskPromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
            this->state->MarkReady();
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> s) : state_(std::move(s)) {}

    bool IsReady() const { return state_ && state_->ready; }
    bool IsFaulted() const { return state_ && state_->error; }
    // The value; rethrows the error the work ended with. Only when IsReady().
    const T& Result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }
    // Runs `f(result)` when complete (at once if already complete). An error is rethrown
    // into nobody: f is not called then.
    void Then(std::function<void(const T&)> f) const {
        auto s = state_;
        auto run = [s, f = std::move(f)] {
            if (!s->error) f(*s->value);
        };
        if (s->ready)
            run();
        else
            s->onReady.push_back(std::move(run));
    }
    const std::shared_ptr<TaskState<T>>& State() const { return state_; }

    static Task FromResult(T value) {
        auto s = std::make_shared<TaskState<T>>();
        s->value.emplace(std::move(value));
        s->ready = true;
        return Task(std::move(s));
    }

    bool await_ready() const noexcept { return state_->ready; }
    void await_suspend(std::coroutine_handle<> h) const { state_->continuation = h; }
    T await_resume() const {
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

private:
    std::shared_ptr<TaskState<T>> state_;
};

template <>
class Task<void> {
public:
    struct promise_type : detail::TaskPromiseBase<void> {
        Task get_return_object() { return Task(this->state); }
        void return_void() { this->state->MarkReady(); }
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<void>> s) : state_(std::move(s)) {}
    bool IsReady() const { return state_ && state_->ready; }
    bool IsFaulted() const { return state_ && state_->error; }
    void Result() const {
        if (state_->error) std::rethrow_exception(state_->error);
    }
    const std::shared_ptr<TaskState<void>>& State() const { return state_; }
    static Task Completed() {
        auto s = std::make_shared<TaskState<void>>();
        s->ready = true;
        return Task(std::move(s));
    }

    bool await_ready() const noexcept { return state_->ready; }
    void await_suspend(std::coroutine_handle<> h) const { state_->continuation = h; }
    void await_resume() const {
        if (state_->error) std::rethrow_exception(state_->error);
    }

private:
    std::shared_ptr<TaskState<void>> state_;
};

// The producer side of a Task, for callback-based work.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<TaskState<T>>()) {}
    Task<T> GetTask() const { return Task<T>(state_); }
    bool IsCompleted() const { return state_->ready; }
    template <class U = T>
    requires(!std::is_void_v<T>) void SetResult(U&& value) {
        if (state_->ready) return;
        state_->value.emplace(std::forward<U>(value));
        state_->MarkReady();
    }
    void SetResult() requires std::is_void_v<T> {
        if (state_->ready) return;
        state_->MarkReady();
    }
    void SetException(std::exception_ptr e) {
        if (state_->ready) return;
        state_->error = std::move(e);
        state_->MarkReady();
    }

private:
    std::shared_ptr<TaskState<T>> state_;
};

}  // namespace pw
