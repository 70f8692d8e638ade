#include "platform/ui/WindowToggle.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace pw {

void WindowToggle::OnEnable() {
    if (state_ == State::Closed) {
        progress_ = 0.f;
        Animate(true);
    }
}

void WindowToggle::OnDisable() {
    tween_.Cancel();
    if (closingToOff_) return;
    // Switched off from outside (returned to the pool): next time it opens from closed.
    state_ = State::Closed;
    progress_ = 0.f;
    alpha_ = 1.f;
    transform().setLocalScale({1.f, 1.f});
}

void WindowToggle::Open() {
    if (!gameObject().activeSelf()) {
        gameObject().SetActive(true);  // OnEnable plays the opening
        return;
    }
    if (state_ == State::Closing || state_ == State::Closed) Animate(true);
}

void WindowToggle::Close() {
    if (!gameObject().activeInHierarchy()) {
        if (state_ != State::Closed) SetOpenImmediate(false);
        return;
    }
    if (state_ == State::Opening || state_ == State::Open) Animate(false);
}

void WindowToggle::SetOpenImmediate(bool open) {
    tween_.Cancel();
    if (open) {
        if (!gameObject().activeSelf()) gameObject().SetActive(true);
        tween_.Cancel();
        Finished(true);
    } else {
        Finished(false);
    }
}

void WindowToggle::Animate(bool opening) {
    tween_.Cancel();
    state_ = opening ? State::Opening : State::Closing;
    const float from = progress_, to = opening ? 1.f : 0.f;
    const float full = opening ? openDuration : closeDuration;
    const float duration = full * (opening ? 1.f - from : from);
    const Ease ease = opening ? openEase : closeEase;
    auto apply = [this](float p) {
        progress_ = p;
        alpha_ = std::clamp(p, 0.f, 1.f);
        // Without scale transitions (reduced motion) a window only fades.
        const float s = scaleTransitions_ ? closedScale + (1.f - closedScale) * p : 1.f;
        transform().setLocalScale({s, s});
    };
    apply(from);
    // The tween runs on the progress, not the scale, so that reversing halfway is smooth.
    tween_ = Tween::Value(*this, from, to, duration, apply, Ease::Linear)
                 .SetUnscaled(useUnscaledTime)
                 .OnComplete([this, opening] { Finished(opening); });
    // Eased look over linear progress: re-map in the setter.
    tween_.SetEase(ease);
    if (duration <= 0.f) tween_.Cancel(true);
}

void WindowToggle::Finished(bool opening) {
    progress_ = opening ? 1.f : 0.f;
    alpha_ = opening ? 1.f : 0.f;
    transform().setLocalScale({opening ? 1.f : closedScale, opening ? 1.f : closedScale});
    if (opening) {
        state_ = State::Open;
        onOpened.Invoke();
        return;
    }
    state_ = State::Closed;
    closingToOff_ = true;
    gameObject().SetActive(false);
    closingToOff_ = false;
    // Back to full size for the next opening, which starts from closedScale anyway.
    alpha_ = 1.f;
    transform().setLocalScale({1.f, 1.f});
    onClosed.Invoke();
}

}  // namespace pw
