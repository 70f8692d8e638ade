#pragma once
// A move of a transform's local position over a few frames, advanced by its owner's Update.
// The field's shakes and the chain start a new move every frame, so this holds no callbacks
// and allocates nothing: starting again simply replaces the move from where it had got to.
#include <cmath>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace game {

enum class MoveEase { Accelerate, Smooth };

class LocalMove {
public:
    void Start(const pw::Transform& t, pw::Vec2 to, float seconds, MoveEase ease) {
        from_ = t.localPosition();
        to_ = to;
        duration_ = seconds;
        elapsed_ = 0.f;
        ease_ = ease;
        running_ = true;
    }
    // Moves `t` by `dt` seconds along the move; nothing when none is running.
    void Advance(pw::Transform& t, float dt) {
        if (!running_) return;
        elapsed_ += dt;
        const float k = duration_ > 0.f ? elapsed_ / duration_ : 1.f;
        if (k >= 1.f) {
            running_ = false;
            t.setLocalPosition(to_);
            return;
        }
        const float e = ease_ == MoveEase::Accelerate ? k * k : 0.5f - 0.5f * std::cos(k * 3.14159265f);
        t.setLocalPosition(from_ + (to_ - from_) * e);
    }
    bool running() const { return running_; }
    void Cancel() { running_ = false; }

private:
    pw::Vec2 from_{0.f, 0.f};
    pw::Vec2 to_{0.f, 0.f};
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    MoveEase ease_ = MoveEase::Smooth;
    bool running_ = false;
};

}  // namespace game
