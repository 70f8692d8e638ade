#pragma once
// Tweens of interface objects: a RectTransform's anchoredPosition or scale (its Transform's
// localScale), or any float through a setter, over a duration with a named ease. Driven by
// the scene's TweenRunner once per frame, in scaled time (stops while the game is paused)
// or unscaled time (interface transitions that must run regardless).
//
//   Tween::Move(rt, {0, -40}, 0.3f, Ease::OutBack).OnComplete([] { ... });
//   auto h = Tween::Scale(rt, {1, 1}, 0.2f).SetUnscaled(true);  h.Cancel();
//
// A new position or scale tween of an object replaces the one of the same kind that is
// still running on it (from where that one had got to). A tween's target going away
// cancels it without its completion.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {

class RectTransform;
class Scene;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutBack,
    InBack,
    OutCubic,
    InOutSine,
    OutElastic,
    OutBounce
};

// Eased progress for t in 0..1 (clamped): 0 at 0 and 1 at 1; OutBack and OutElastic pass 1
// on the way, InBack dips below 0.
float EaseValue(Ease ease, float t);
const char* EaseName(Ease ease);
bool EaseFromName(std::string_view name, Ease& out);

using TweenId = std::uint32_t;

class TweenRunner;

// Refers to a tween; stays safe to use after the tween ended (then does nothing).
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenRunner* runner, TweenId id) : runner_(runner), id_(id) {}

    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetUnscaled(bool unscaled = true);
    // Stops it; with `complete`, first jumps to the end value and runs the completion.
    void Cancel(bool complete = false);
    bool IsRunning() const;
    TweenId id() const { return id_; }

private:
    TweenRunner* runner_ = nullptr;
    TweenId id_ = 0;
};

class Tween {
public:
    static TweenHandle Move(RectTransform& target, Vec2 to, float duration, Ease ease = Ease::OutQuad);
    static TweenHandle Scale(RectTransform& target, Vec2 to, float duration, Ease ease = Ease::OutQuad);
    // Calls `apply` with values from `from` to `to`. An interface component (UiBehaviour)
    // as owner ends its tweens when it goes; any other owner cancels them in OnDestroy.
    static TweenHandle Value(Component& owner, float from, float to, float duration,
                             std::function<void(float)> apply, Ease ease = Ease::Linear);
};

// The per-scene driver: a component on an object "TweenRunner", made on first use.
class TweenRunner : public Component {
public:
    static TweenRunner& For(Scene& scene);
    // Cancels (without completion) every tween of a target or owner.
    static void CancelAllFor(const void* targetOrOwner);

    enum class Kind : std::uint8_t { Move, Scale, Value };
    using Component::Start;  // the lifecycle hook; this Start begins a tween
    TweenHandle Start(Kind kind, RectTransform* target, Component* owner, Vec2 from, Vec2 to, float duration,
                      Ease ease, std::function<void(float)> apply);
    // Advances every tween by the frame time (done in Update).
    void Advance(float scaledDelta, float unscaledDelta);
    int runningCount() const;

    void Update() override;
    void OnDestroy() override;

private:
    friend class TweenHandle;
    struct Entry {
        TweenId id = 0;  // 0: finished, slot to drop
        Kind kind = Kind::Move;
        RectTransform* target = nullptr;
        Component* owner = nullptr;
        Vec2 from{0.f, 0.f}, to{0.f, 0.f};
        float duration = 0.f, elapsed = 0.f, delay = 0.f;
        Ease ease = Ease::Linear;
        bool unscaled = false;
        std::function<void(float)> apply;
        std::function<void()> onComplete;
    };
    Entry* Find(TweenId id);
    void ApplyAt(Entry& e, float t);
    void Finish(size_t index, bool runCompletion);
    void Compact();

    std::vector<Entry> tweens_;
    TweenId nextId_ = 0;
    int depth_ = 0;
};

}  // namespace pw
