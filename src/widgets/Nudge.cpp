#include "widgets/Nudge.h"

#include <algorithm>
#include <cmath>

#include "persistence/ComfortSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace game {

void SideShake::Start(pw::RectTransform* rt) {
    if (!rt || rt_ == rt) return;
    Stop();
    rt_ = rt;
    rest_ = rt->anchoredPosition;
}

bool SideShake::Step(float elapsed) {
    if (!rt_) return false;
    if (elapsed >= kSeconds || ComfortSettings::ReducedMotion()) {
        Stop();
        return false;
    }
    constexpr float kTwoPi = 6.2831853f;
    const float t = elapsed / kSeconds;
    const float offset = kPixels * std::sin(kTwoPi * 3.f * t) * (1.f - t);
    rt_->anchoredPosition = {rest_.x + offset, rest_.y};
    return true;
}

void SideShake::Stop() {
    if (rt_) rt_->anchoredPosition = rest_;
    rt_ = nullptr;
}

void Nudge::Play() {
    ++plays_;
    if (!saved_) {
        if (frame) {
            frameColor_ = frame->outlineColor;
            frameWidth_ = frame->outlineWidth;
        }
        if (text) textColor_ = text->style.color;
        saved_ = true;
    }
    shake_.Start(gameObject().GetComponent<pw::RectTransform>());
    elapsed_ = 0.f;
    Apply(1.f);
}

void Nudge::Update() {
    if (!IsPlaying()) return;
    // Real time: it answers the player, whatever the game's time scale.
    elapsed_ += pw::Time::unscaledDeltaTime();
    shake_.Step(elapsed_);
    if (!IsPlaying()) {
        Stop();
        return;
    }
    const float left = kGlowSeconds - elapsed_;
    Apply(left < kFadeSeconds ? left / kFadeSeconds : 1.f);
}

void Nudge::Apply(float glow) {
    if (!saved_) return;
    if (frame) {
        frame->outlineColor = frameColor_.Lerp(frameGlow, glow);
        frame->outlineWidth = frameWidth_ + (std::max(frameWidth_, frameGlowWidth) - frameWidth_) * glow;
    }
    if (text) text->style.color = textColor_.Lerp(textGlow, glow);
}

void Nudge::Stop() {
    elapsed_ = kGlowSeconds;
    shake_.Stop();
    Apply(0.f);
    saved_ = false;
}

void Nudge::OnDisable() {
    Stop();  // shown again later, it stands where it belongs, in its own colours
}

}  // namespace game
