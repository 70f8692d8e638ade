/*
 * Keeps a list of running tweens per scene and moves them along their eases once a frame. The
 * factories find or create the scene's runner and add an entry; the handle they return holds just
 * a runner pointer and an id, and looks the entry up afresh on each call. Update passes both frame
 * times to Advance, which writes values through ApplyAt and ends tweens through Finish. An id of 0
 * marks a dead entry, and Compact erases those only while depth_ is 0, so indices hold while
 * Advance loops.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

namespace pw {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Shared by the runners of all scenes: For adds a runner and OnDestroy takes it out, so that a
// later For does not return a destroyed one.
std::vector<TweenRunner*>& Runners() {
    static std::vector<TweenRunner*> all;
    return all;
}

struct EaseEntry {
    Ease ease;
    const char* name;
};
// A new ease needs a row here; without one EaseName reports it as "Linear" and EaseFromName cannot
// find it.
constexpr EaseEntry kEaseNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::OutBack, "OutBack"},     {Ease::InBack, "InBack"},
    {Ease::OutCubic, "OutCubic"},   {Ease::InOutSine, "InOutSine"}, {Ease::OutElastic, "OutElastic"},
    {Ease::OutBounce, "OutBounce"},
};

// Four parabolas of equal steepness, each shifted to its own stretch of t. The first climbs to 1
// at t = 1/2.75; the others dip to 0.75, 0.9375 and 0.984375 and return to 1. For t = 0.5 the
// second applies: 0.5 - 0.5455 = -0.0455, and 7.5625 * 0.00207 + 0.75 gives about 0.766.
float Bounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
        // At t = 0.5, u is -0.5 and the result is 1 - 0.338 + 0.425, about 1.088, so the value is
        // already past its end and still has to come back.
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) * 0.5f;
        case Ease::OutElastic:
            // The ends are returned exactly, since the formula at t = 1 gives about 1.0005 and
            // would leave the target slightly off its end value.
            if (t <= 0.f || t >= 1.f) return t;
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
        case Ease::OutBounce:
            return Bounce(t);
    }
    return t;
}

const char* EaseName(Ease ease) {
    for (const auto& e : kEaseNames)
        if (e.ease == ease) return e.name;
    return "Linear";
}

// The match is exact, including case. On failure `out` keeps its old value, so a caller can preset
// a default.
bool EaseFromName(std::string_view name, Ease& out) {
    for (const auto& e : kEaseNames)
        if (name == e.name) {
            out = e.ease;
            return true;
        }
    return false;
}

// ---- handle ----

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto* e = runner_ ? runner_->Find(id_) : nullptr) e->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* e = runner_ ? runner_->Find(id_) : nullptr) e->ease = ease;
    return *this;
}

// Replaces what is left of the delay rather than adding to it. The start value was taken when the
// tween was created and is not read again when the delay runs out.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto* e = runner_ ? runner_->Find(id_) : nullptr) e->delay = std::max(0.f, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (auto* e = runner_ ? runner_->Find(id_) : nullptr) e->unscaled = unscaled;
    return *this;
}

void TweenHandle::Cancel(bool complete) {
    if (!runner_ || !runner_->Find(id_)) return;
    for (size_t i = 0; i < runner_->tweens_.size(); ++i)
        if (runner_->tweens_[i].id == id_) {
            runner_->Finish(i, complete);
            break;
        }
    // Does nothing when called from a callback inside Advance; the dead entry then stays until
    // Advance compacts at its end.
    runner_->Compact();
}

bool TweenHandle::IsRunning() const {
    return runner_ && runner_->Find(id_) != nullptr;
}

// ---- factories ----

TweenHandle Tween::Move(RectTransform& target, Vec2 to, float duration, Ease ease) {
    return TweenRunner::For(target.scene())
        .Start(TweenRunner::Kind::Move, &target, nullptr, target.anchoredPosition, to, duration, ease,
               nullptr);
}

TweenHandle Tween::Scale(RectTransform& target, Vec2 to, float duration, Ease ease) {
    return TweenRunner::For(target.scene())
        .Start(TweenRunner::Kind::Scale, &target, nullptr, target.transform().localScale(), to, duration,
               ease, nullptr);
}

TweenHandle Tween::Value(Component& owner, float from, float to, float duration,
                         std::function<void(float)> apply, Ease ease) {
    return TweenRunner::For(owner.scene())
        .Start(TweenRunner::Kind::Value, nullptr, &owner, {from, 0.f}, {to, 0.f}, duration, ease,
               std::move(apply));
}

// ---- runner ----

TweenRunner& TweenRunner::For(Scene& scene) {
    for (TweenRunner* r : Runners())
        if (&r->scene() == &scene) return *r;
    GameObject* go = scene.CreateGameObject("TweenRunner");
    auto* runner = go->AddComponent<TweenRunner>();
    Runners().push_back(runner);
    return *runner;
}

// Goes through every scene's runner because the caller names no scene. Entries are matched by raw
// address, so the argument must be the same address that was stored as the RectTransform or
// Component pointer.
void TweenRunner::CancelAllFor(const void* targetOrOwner) {
    for (TweenRunner* r : Runners()) {
        for (auto& e : r->tweens_)
            if (e.id && (e.target == targetOrOwner || e.owner == targetOrOwner)) e.id = 0;
        r->Compact();
    }
}

void TweenRunner::OnDestroy() {
    auto& all = Runners();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    tweens_.clear();
}

TweenHandle TweenRunner::Start(Kind kind, RectTransform* target, Component* owner, Vec2 from, Vec2 to,
                               float duration, Ease ease, std::function<void(float)> apply) {
    // Only the same kind is replaced, so a move and a scale can run on one object together. Value
    // tweens are exempt and can overlap freely, even with the same owner.
    if (target && kind != Kind::Value)
        for (auto& e : tweens_)
            if (e.id && e.target == target && e.kind == kind) e.id = 0;  // replaced, no completion
    Compact();
    Entry e;
    e.id = ++nextId_;
    // Skips 0 when the counter wraps round, because 0 means a finished entry.
    if (e.id == 0) e.id = ++nextId_;
    e.kind = kind;
    e.target = target;
    e.owner = owner;
    e.from = from;
    e.to = to;
    e.duration = std::max(0.f, duration);
    e.ease = ease;
    e.apply = std::move(apply);
    tweens_.push_back(std::move(e));
    return TweenHandle(this, tweens_.back().id);
}

// The pointer is good only until the list next changes, as adding or compacting can move the
// entries.
TweenRunner::Entry* TweenRunner::Find(TweenId id) {
    if (id == 0) return nullptr;
    for (auto& e : tweens_)
        if (e.id == id) return &e;
    return nullptr;
}

int TweenRunner::runningCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Entry& e) { return e.id != 0; }));
}

void TweenRunner::ApplyAt(Entry& e, float t) {
    const float k = EaseValue(e.ease, t);
    // Eases that overshoot (OutBack, OutElastic) run past the end value and come back.
    const Vec2 v = e.from + (e.to - e.from) * k;
    switch (e.kind) {
        case Kind::Move:
            e.target->anchoredPosition = v;
            break;
        case Kind::Scale:
            e.target->transform().setLocalScale(v);
            break;
        case Kind::Value:
            if (e.apply) e.apply(v.x);
            break;
    }
}

void TweenRunner::Finish(size_t index, bool runCompletion) {
    Entry& e = tweens_[index];
    if (!e.id) return;
    // Cleared before any callback runs, so the completion sees its own tween as ended and
    // cancelling it there has no effect.
    e.id = 0;
    if (!runCompletion) return;
    // Writes the exact end value, even when the tween is cut short or still waiting out its delay.
    ApplyAt(e, 1.f);
    auto done = std::move(tweens_[index].onComplete);
    // Holds off Compact while the completion runs, also when Cancel got here outside Advance.
    ++depth_;
    if (done) done();  // may start tweens: `e` may be gone after this
    --depth_;
}

void TweenRunner::Compact() {
    if (depth_ > 0) return;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Entry& e) { return e.id == 0; }),
                  tweens_.end());
}

void TweenRunner::Advance(float scaledDelta, float unscaledDelta) {
    ++depth_;
    const size_t n = tweens_.size();  // tweens started meanwhile begin next frame
    for (size_t i = 0; i < n; ++i) {
        Entry& e = tweens_[i];
        if (!e.id) continue;
        float dt = e.unscaled ? unscaledDelta : scaledDelta;
        // Time left over after the delay counts towards the tween: with a delay of 0.1 and a frame
        // of 0.25, the remaining 0.15 goes into elapsed.
        if (e.delay > 0.f) {
            const float used = std::min(e.delay, dt);
            e.delay -= used;
            dt -= used;
            if (e.delay > 0.f) continue;
        }
        e.elapsed += dt;
        // A zero duration gives t = 1 without dividing, so such a tween completes on the first
        // frame after its delay.
        const float t = e.duration > 0.f ? std::min(1.f, e.elapsed / e.duration) : 1.f;
        if (t >= 1.f) {
            Finish(i, true);
        } else {
            ApplyAt(e, t);
        }
    }
    --depth_;
    Compact();
}

void TweenRunner::Update() {
    Advance(Time::deltaTime(), Time::unscaledDeltaTime());
}

}  // namespace pw
