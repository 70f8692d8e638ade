/*
 * Records what a suspended routine waits for and decides on each tick whether to resume it. The
 * await_transform overloads fill the promise's wait record just before the coroutine suspends, and
 * Tick later tests that record against the clock, frame count, condition, task or nested routine.
 * Nested routines hang off the promise's child handle, and both Tick and Destroy follow that chain
 * recursively. After Release, the holder of the raw handle must pass it to Destroy itself.
 */
#include "platform/engine/Coroutine.h"

#include <string>

#include "platform/engine/Time.h"
#include "platform/services/Log.h"

namespace pw {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws stops; the error goes to the log like any other exception of
    // game code, and the component goes on.
    try {
        // A bare rethrow works because the coroutine machinery calls this inside its own catch
        // block. Returning normally then leads to the final suspend point, so Tick reports the
        // routine as finished.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Exception("Routine stopped by an unknown exception");
    }
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::ScaledSeconds;
    wait.resumeAt = Time::time() + w.seconds;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::RealSeconds;
    wait.resumeAt = Time::unscaledTime() + w.seconds;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::EndOfFrame;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForNextFrame) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::NextFrame;
    // Tick requires a strictly greater count: a wait begun in frame 7 ignores further ticks in
    // frame 7 and ends in frame 8.
    wait.resumeAt = static_cast<double>(Time::frameCount());
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Until;
    wait.until = std::move(w.condition);
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine&& nested) {
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Child;
    // The promise owns the nested handle from here on. An empty Routine leaves it null, and the
    // next tick of either phase resumes the parent.
    child = nested.Release();
    // The nested routine starts at once, like a routine started directly.
    if (child && Tick(child, RoutineWait::Phase::Update)) {
        Destroy(child);
        child = nullptr;
        // The parent suspends even though the child is already done, so it continues in the next
        // frame.
        wait.kind = RoutineWait::Kind::NextFrame;
        wait.resumeAt = static_cast<double>(Time::frameCount());
    }
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) Destroy(handle_);
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) Destroy(handle_);
}

void Routine::Destroy(std::coroutine_handle<promise_type> h) {
    if (!h) return;
    // A coroutine handle does not own its frame, so destroying the parent alone would leak the
    // nested one.
    if (h.promise().child) Destroy(h.promise().child);
    h.destroy();
}

bool Routine::Tick(std::coroutine_handle<promise_type> h, RoutineWait::Phase phase) {
    auto& p = h.promise();
    if (h.done()) return true;
    const bool endOfFrame = phase == RoutineWait::Phase::EndOfFrame;
    bool resume = false;
    switch (p.wait.kind) {
        case RoutineWait::Kind::None:
            resume = !endOfFrame;
            break;
        case RoutineWait::Kind::NextFrame:
            resume = !endOfFrame && static_cast<double>(Time::frameCount()) > p.wait.resumeAt;
            break;
        case RoutineWait::Kind::ScaledSeconds:
            resume = !endOfFrame && Time::time() >= p.wait.resumeAt;
            break;
        case RoutineWait::Kind::RealSeconds:
            resume = !endOfFrame && Time::unscaledTime() >= p.wait.resumeAt;
            break;
        case RoutineWait::Kind::EndOfFrame:
            resume = endOfFrame;
            break;
        case RoutineWait::Kind::Until:
            // An empty condition counts as met, since calling an empty std::function would throw.
            resume = !endOfFrame && (!p.wait.until || p.wait.until());
            break;
        case RoutineWait::Kind::Task:
            resume = !endOfFrame && (!p.wait.task || p.wait.task->ready);
            break;
        case RoutineWait::Kind::Child:
            // The child gets the same phase, so its end-of-frame waits work, and the parent
            // resumes in the very tick that finishes it.
            if (p.child && !Tick(p.child, phase)) return false;
            if (p.child) {
                Destroy(p.child);
                p.child = nullptr;
            }
            resume = true;
            break;
    }
    if (!resume) return false;
    // Must precede resume: the body writes its next wait into this same record, which clearing
    // afterwards would erase.
    p.wait = RoutineWait{};
    h.resume();
    return h.done();
}

}  // namespace pw
