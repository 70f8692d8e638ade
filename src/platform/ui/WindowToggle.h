#pragma once
// A window (panel, prompt) shown and hidden with a transition: it grows from closedScale to
// full size while fading in, and shrinks and fades out when closing, after which its object
// is switched off. The transitions run in unscaled time by default, so they play while the
// game is paused.
//
// Switching the object on from outside (taking a panel from the pool) plays the opening.
// A window that is closing does not take taps.
#include "platform/ui/Tween.h"
#include "platform/ui/UiPainter.h"

namespace pw {

class WindowToggle : public UiBehaviour {
public:
    enum class State { Closed, Opening, Open, Closing };

    float openDuration = 0.25f;
    float closeDuration = 0.18f;
    float closedScale = 0.85f;
    Ease openEase = Ease::OutBack;
    Ease closeEase = Ease::InQuad;
    bool useUnscaledTime = true;

    // Off (the player asked for reduced motion): every window fades in and out at full size.
    static void SetScaleTransitions(bool on) { scaleTransitions_ = on; }
    static bool scaleTransitions() { return scaleTransitions_; }

    UiEvent<> onOpened;  // fully open
    UiEvent<> onClosed;  // fully closed, object switched off

    // Open: switches the object on and plays the opening (reverses a closing).
    void Open();
    // Close: plays the closing (reverses an opening), then switches the object off.
    void Close();
    void Toggle() { IsOpen() ? Close() : Open(); }
    // Jumps to the end state at once, with the event.
    void SetOpenImmediate(bool open);

    State state() const { return state_; }
    // Open or opening.
    bool IsOpen() const { return state_ == State::Open || state_ == State::Opening; }
    float alpha() const { return alpha_; }

    void ModifyLook(Look& look) const override { look.alpha *= alpha_; }
    bool HidesFromRaycast() const override { return state_ == State::Closing; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Animate(bool opening);
    void Finished(bool opening);

    State state_ = State::Closed;
    float alpha_ = 1.f;
    float progress_ = 1.f;  // 0 closed .. 1 open
    TweenHandle tween_;
    bool closingToOff_ = false;  // our own SetActive(false) at the end of a closing
    static inline bool scaleTransitions_ = true;
};

}  // namespace pw
