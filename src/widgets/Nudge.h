#pragma once
// Short "not now" answers on a widget.
//
// SideShake swings a widget sideways three times, dying away, about where it stood; reduced motion
// keeps it still. The widget's own layout may change its size meanwhile, not its anchored position.
//
// Nudge is what a widget does when the player asks for something it stands for that cannot happen
// yet (the overdrive's key or a tap during its cooldown): it shakes, and its frame and text glow
// for a moment, then fade back to their own colours. A new ask restarts it.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Image;
class Label;
class RectTransform;
}  // namespace pw

namespace game {

class SideShake {
public:
    static constexpr float kSeconds = 0.36f;
    static constexpr float kPixels = 7.f;  // largest sideways offset

    // Starts a shake of `rt`; a shake already running keeps its rest position.
    void Start(pw::RectTransform* rt);
    // Places the widget `elapsed` seconds into the shake; false, and the widget at rest, once over.
    bool Step(float elapsed);
    // Back at rest at once.
    void Stop();
    bool active() const { return rt_ != nullptr; }

private:
    pw::RectTransform* rt_ = nullptr;
    pw::Vec2 rest_{0.f, 0.f};
};

class Nudge : public pw::Component {
public:
    static constexpr float kGlowSeconds = 0.9f;  // the fade back included
    static constexpr float kFadeSeconds = 0.4f;

    pw::Image* frame = nullptr;  // optional: its outline glows
    pw::Label* text = nullptr;   // optional: its colour glows
    pw::Color frameGlow = pw::Color(1.f, 0.6f, 0.24f, 1.f);
    pw::Color textGlow = pw::Color(1.f, 1.f, 1.f, 1.f);
    float frameGlowWidth = 3.f;

    void Play();
    bool IsPlaying() const { return elapsed_ < kGlowSeconds; }
    // Times played since made (tests, the log).
    int plays() const { return plays_; }

    void Update() override;
    void OnDisable() override;

private:
    void Apply(float glow);
    void Stop();

    SideShake shake_;
    float elapsed_ = kGlowSeconds;
    int plays_ = 0;
    bool saved_ = false;  // the widget's own colours below are kept while it glows
    pw::Color frameColor_, textColor_;
    float frameWidth_ = 0.f;
};

}  // namespace game
