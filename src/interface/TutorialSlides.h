#pragma once
// The slides of the guided tour. Each slide is a panel of the game scene that waits for one player
// action and then runs the callback it was shown with (the driver's "show the next slide"). Every
// kind cleans up after itself: it removes exactly the handlers it attached, stops its highlight and
// hides its panel, both when its condition is met and when the panel is switched off from outside
// (the tour stopped), so nothing of a finished slide stays wired to the game's own buttons.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiTypes.h"

namespace pw {
class Button;
class GameObject;
class RectTransform;
}  // namespace pw

namespace game {

class BaseTutorialPanel : public pw::Component {
public:
    virtual void ShowSlide() {}
    virtual void ShowSlide(std::function<void()> /*action*/) {}
};

// Scales a button up to 1.2 and back every 1.1 s, starting at once, until stopped.
class PulseButton {
public:
    static constexpr float kScale = 1.2f;
    static constexpr float kGrowSeconds = 0.5f;
    static constexpr float kHoldSeconds = 0.1f;
    static constexpr float kShrinkSeconds = 0.5f;
    static constexpr float kPeriodSeconds = kGrowSeconds + kHoldSeconds + kShrinkSeconds;

    // Runs on `owner` (its routine stops with it); the target is scaled back to 1 by Stop.
    void Start(pw::Component& owner, pw::Button& target);
    void Stop(pw::Component& owner);
    bool running() const { return target_ != nullptr; }

private:
    pw::Routine Pulse(pw::RectTransform* target);
    pw::RectTransform* target_ = nullptr;
    pw::TweenHandle tween_;
};

// Advances when the player taps the slide's own button (its "Got it").
class SlideAcknowledgeSelf : public BaseTutorialPanel {
public:
    pw::Button* buttonToClick = nullptr;

    void ShowSlide(std::function<void()> action) override;
    void OnDisable() override;

private:
    void Cleanup();
    bool shown_ = false;
};

// Advances when the player taps `button` (a button of the game), which pulses meanwhile.
class SlideClickOnButton : public BaseTutorialPanel {
public:
    pw::Button* button = nullptr;

    void ShowSlide(std::function<void()> action) override;
    void OnDisable() override;

protected:
    void Attach(pw::Button* target, std::function<void()> action, bool pulse);
    void Cleanup();
    // The action followed by the cleanup; empty while the slide waits for nothing.
    void RunCallback();

    pw::Button* attached_ = nullptr;

private:
    pw::UiEvent<>::Handle handle_ = 0;
    std::function<void()> callback_;
    PulseButton pulse_;
};

// As SlideClickOnButton, with the button found by its object name when the slide is shown (a close
// button of a panel the slides before had the player open). The slide waits for that panel to
// close: a panel clears its close button's handlers as it closes, so the slide also advances in
// the first frame its button is off screen, and at once when there is no such button when shown.
class SlideClickOnButtonFindByString : public SlideClickOnButton {
public:
    std::string NameOfButton;
    bool pulsateButton = true;

    void ShowSlide(std::function<void()> action) override;
    void Update() override;
};

// Advances in the first frame after it was shown in which no overdrive is running.
class WaitForOverdriveDone : public BaseTutorialPanel {
public:
    bool ready = false;

    void ShowSlide(std::function<void()> action) override;
    void Update() override;
    void OnDisable() override;

private:
    void Cleanup();
    std::function<void()> callback_;
};

// The arrow of a slide that points at a button of the game: shown while the slide's panel is, over
// (or under) the middle of its target and bobbing, hidden while the target is not on screen.
class TutorialArrow : public pw::Component {
public:
    static constexpr float kBobPixels = 6.f;
    static constexpr float kBobPerSecond = 1.6f;

    pw::RectTransform* arrow = nullptr;  // a child of the tutorial's layer, not of the panel
    pw::GameObject* target = nullptr;
    float top = 0.f;  // canvas y of the arrow's top at rest

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
};

// A pointer-down hook for an object that is not a button (an overlay beside a dropdown panel).
class TutorialPointerTrigger : public pw::UiBehaviour {
public:
    pw::UiEvent<> onPointerDown;
    bool TakesPress() const override { return true; }
    void OnPointerDown(const pw::PointerEventData&) override { onPointerDown.Invoke(); }
};

// Advances when the player presses on the close button or on either overlay of a panel that closes
// by a tap beside it.
class SlideCloseDropdownPanel : public BaseTutorialPanel {
public:
    pw::GameObject* CloseButton = nullptr;
    pw::GameObject* Overlay = nullptr;
    pw::GameObject* OverlayTwo = nullptr;  // optional

    void ShowSlide(std::function<void()> action) override;
    void OnDisable() override;

private:
    void Cleanup();
    struct Entry {
        pw::UiEvent<>* event;
        pw::UiEvent<>::Handle handle;
    };
    std::vector<Entry> entries_;
    std::function<void()> callback_;
};

}  // namespace game
