#include "platform/engine/Component.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace pw {

Component::~Component() {
    for (auto h : routines_) Routine::Destroy(h);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
Scene& Component::scene() const {
    return gameObject_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
    if (value) {
        DoAwake();
        DoEnable();
    } else {
        DoDisable();
    }
}

void Component::DoAwake() {
    if (awoken_) return;
    awoken_ = true;
    Awake();
}

void Component::DoEnable() {
    if (enabledState_ || !enabled_ || destroyed_) return;
    enabledState_ = true;
    gameObject_->scene().AddActive(this);
    if (!started_) gameObject_->scene().QueueStart(this);
    OnEnable();
}

void Component::DoDisable() {
    if (!enabledState_) return;
    enabledState_ = false;
    gameObject_->scene().RemoveActive(this);
    StopAllCoroutines();
    OnDisable();
}

void Component::DoStart() {
    if (started_ || !isActiveAndEnabled()) return;
    started_ = true;
    Start();
}

bool Component::TickOne(std::coroutine_handle<Routine::promise_type> h, RoutineWait::Phase phase) {
    // A routine may disable its own component (or call StopAllCoroutines) while it runs; its
    // frame is then destroyed only after it has suspended, never while it executes.
    auto outer = ticking_;
    const bool outerStop = stopTicking_;
    ticking_ = h;
    stopTicking_ = false;
    const bool done = Routine::Tick(h, phase);
    const bool stopped = stopTicking_;
    ticking_ = outer;
    stopTicking_ = outerStop;
    if (stopped || done) {
        Routine::Destroy(h);
        return true;
    }
    return false;
}

void Component::StartCoroutine(Routine routine) {
    auto h = routine.Release();
    if (!h) return;
    if (!isActiveAndEnabled()) {
        Routine::Destroy(h);
        return;
    }
    if (TickOne(h, RoutineWait::Phase::Update)) return;  // finished (or stopped) at once
    if (!isActiveAndEnabled()) {
        Routine::Destroy(h);
        return;
    }
    routines_.push_back(h);
}

void Component::StopAllCoroutines() {
    auto list = std::move(routines_);
    routines_.clear();
    for (auto h : list) {
        if (h == ticking_)
            stopTicking_ = true;
        else
            Routine::Destroy(h);
    }
}

void Component::TickRoutines(RoutineWait::Phase phase) {
    // Index loop: a routine may start more routines (appended; they ran to their first wait
    // already) or stop them all (the list is emptied).
    for (size_t i = 0; i < routines_.size();) {
        auto h = routines_[i];
        if (TickOne(h, phase)) {
            // Finished or stopped and destroyed. If it was stopped, the list was emptied.
            if (i < routines_.size() && routines_[i] == h)
                routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace pw
