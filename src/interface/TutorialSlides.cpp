/*
 * Runs the waiting side of the tour's slides: ShowSlide stores or attaches an action, and a tap, a
 * press or a per-frame check later runs it. The action goes first, then the slide drops its
 * handlers and switches its own panel off. OnDisable does the same cleanup for a panel hidden from
 * outside, so each cleanup has to stand being called twice. Pulse and arrow are helpers that live
 * and stop with the slide's component.
 */
#include "interface/TutorialSlides.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/RectTransform.h"
#include "progression/OverDriveController.h"

namespace game {

// ---- PulseButton ----

void PulseButton::Start(pw::Component& owner, pw::Button& target) {
    // Ends an earlier pulse first, so two routines never scale buttons at once and the old target
    // gets its size back.
    Stop(owner);
    target_ = pw::RectTransform::Of(target.gameObject());
    owner.StartCoroutine(Pulse(target_));
}

void PulseButton::Stop(pw::Component& owner) {
    if (!target_) return;
    // Stops every coroutine of the owner, not just the pulse, so a slide that uses PulseButton
    // should not run others it wants to keep.
    owner.StopAllCoroutines();
    tween_.Cancel();
    target_->transform().setLocalScale({1.f, 1.f});
    target_ = nullptr;
}

pw::Routine PulseButton::Pulse(pw::RectTransform* target) {
    while (true) {
        tween_ = pw::Tween::Scale(*target, {kScale, kScale}, kGrowSeconds, pw::Ease::InOutSine);
        // Waits through the 0.5 s of growth plus 0.1 s at full size; with the 0.5 s of shrinking,
        // one round takes 1.1 s. The routine has no end of its own and runs until Stop.
        co_await pw::WaitForSeconds{kGrowSeconds + kHoldSeconds};
        tween_ = pw::Tween::Scale(*target, {1.f, 1.f}, kShrinkSeconds, pw::Ease::InOutSine);
        co_await pw::WaitForSeconds{kShrinkSeconds};
    }
}

// ---- SlideAcknowledgeSelf ----

void SlideAcknowledgeSelf::ShowSlide(std::function<void()> action) {
    if (!buttonToClick) return;
    shown_ = true;
    // Added before the cleanup handler, so the action runs before the handlers are removed and the
    // panel is hidden.
    buttonToClick->onClick.AddListener(std::move(action));
    buttonToClick->onClick.AddListener([this] {
        Cleanup();
        gameObject().SetActive(false);
    });
}

void SlideAcknowledgeSelf::Cleanup() {
    // The flag makes the second call, from the OnDisable that hiding the panel sets off, do
    // nothing.
    if (!shown_) return;
    shown_ = false;
    if (buttonToClick) buttonToClick->onClick.RemoveAllListeners();
}

void SlideAcknowledgeSelf::OnDisable() {
    Cleanup();
}

// ---- SlideClickOnButton ----

void SlideClickOnButton::ShowSlide(std::function<void()> action) {
    Attach(button, std::move(action), true);
}

// Shared by the tap slide and the find-by-name slide. It clears any earlier wait first, so showing
// a slide twice leaves one handler on the target.
void SlideClickOnButton::Attach(pw::Button* target, std::function<void()> action, bool pulse) {
    Cleanup();
    callback_ = [this, action = std::move(action)] {
        if (action) action();
        Cleanup();
        gameObject().SetActive(false);
    };
    if (!target) {
        // Nothing to tap: the slide cannot wait for it.
        RunCallback();
        return;
    }
    attached_ = target;
    handle_ = target->onClick.AddListener([this] { RunCallback(); });
    if (pulse) pulse_.Start(*this, *target);
}

void SlideClickOnButton::RunCallback() {
    // The callback clears itself through Cleanup; keep it alive while it runs.
    std::function<void()> run = callback_;
    if (run) run();
}

void SlideClickOnButton::Cleanup() {
    pulse_.Stop(*this);
    // Removes by handle because the button belongs to the game and its other handlers have to
    // stay.
    if (attached_) attached_->onClick.RemoveListener(handle_);
    attached_ = nullptr;
    handle_ = 0;
    callback_ = nullptr;
}

void SlideClickOnButton::OnDisable() {
    Cleanup();
}

// ---- SlideClickOnButtonFindByString ----

void SlideClickOnButtonFindByString::ShowSlide(std::function<void()> action) {
    pw::Button* found = nullptr;
    if (pw::GameObject* object = pw::ui::FindWidget(scene(), NameOfButton).object)
        found = object->GetComponent<pw::Button>();
    Attach(found, std::move(action), pulsateButton);
}

void SlideClickOnButtonFindByString::Update() {
    // `attached_` is null before the slide is shown and again after Cleanup, so this runs the
    // callback once per showing.
    if (attached_ && !attached_->gameObject().activeInHierarchy()) RunCallback();
}

// ---- WaitForOverdriveDone ----

void WaitForOverdriveDone::ShowSlide(std::function<void()> action) {
    callback_ = [this, action = std::move(action)] {
        if (action) action();
        Cleanup();
        gameObject().SetActive(false);
    };
    ready = true;
}

void WaitForOverdriveDone::Update() {
    if (!ready) return;
    // A missing controller counts as no overdrive, so the slide moves on instead of waiting for
    // good.
    const OverDriveController* overDrive = OverDriveController::Instance;
    if (overDrive && overDrive->IsOverDriveRunning()) return;
    // The callback clears itself through Cleanup; keep it alive while it runs.
    std::function<void()> run = callback_;
    if (run) run();
}

void WaitForOverdriveDone::Cleanup() {
    ready = false;
    callback_ = nullptr;
}

void WaitForOverdriveDone::OnDisable() {
    Cleanup();
}

// ---- TutorialArrow ----

void TutorialArrow::OnEnable() {
    // Places the arrow at once, so it does not spend a frame at an old position.
    LateUpdate();
}

void TutorialArrow::LateUpdate() {
    if (!arrow) return;
    const bool visible = target && target->activeInHierarchy();
    if (arrow->gameObject().activeSelf() != visible) arrow->gameObject().SetActive(visible);
    if (!visible) return;
    const pw::RectTransform* targetRect = target->GetComponent<pw::RectTransform>();
    const pw::Transform* parent = arrow->transform().parent();
    const pw::RectTransform* layer =
        parent ? parent->gameObject().GetComponent<pw::RectTransform>() : nullptr;
    if (!targetRect || !layer) return;
    const pw::Rect area = layer->GetWorldRect();
    // A sine of 1.6 cycles a second, 0.625 s each, that moves the arrow up to 6 pixels either way.
    const float bob =
        kBobPixels * std::sin(static_cast<float>(pw::Time::time()) * kBobPerSecond * 6.2831853f);
    // Turns canvas positions into the layer's own by taking off its corner, then centres the
    // arrow. A target centred at x = 270 with the layer at 0 gives 270 - 18 = 252.
    arrow->anchoredPosition = {targetRect->GetWorldCenter().x - area.x - 0.5f * arrow->sizeDelta.x,
                               top - area.y + bob};
}

void TutorialArrow::OnDisable() {
    // The arrow is not a child of the panel, so hiding the panel would leave it on screen.
    if (arrow) arrow->gameObject().SetActive(false);
}

// ---- SlideCloseDropdownPanel ----

void SlideCloseDropdownPanel::ShowSlide(std::function<void()> action) {
    Cleanup();
    callback_ = [this, action = std::move(action)] {
        if (action) action();
        Cleanup();
        gameObject().SetActive(false);
    };
    // Uses pointer-down rather than click, so the slide reacts to the press itself. Null entries
    // are skipped, and an object without a button gets one trigger that later showings reuse.
    for (pw::GameObject* object : {CloseButton, Overlay, OverlayTwo}) {
        if (!object) continue;
        pw::UiEvent<>* down = nullptr;
        if (auto* button = object->GetComponent<pw::Button>()) {
            down = &button->onPointerDown;
        } else {
            auto* trigger = object->GetComponent<TutorialPointerTrigger>();
            if (!trigger) trigger = object->AddComponent<TutorialPointerTrigger>();
            down = &trigger->onPointerDown;
        }
        entries_.push_back({down, down->AddListener([this] {
                                std::function<void()> run = callback_;
                                if (run) run();
                            })});
    }
}

void SlideCloseDropdownPanel::Cleanup() {
    // The entries point into the buttons and triggers themselves, so those objects have to exist
    // until this has run.
    for (const Entry& e : entries_) e.event->RemoveListener(e.handle);
    entries_.clear();
    callback_ = nullptr;
}

void SlideCloseDropdownPanel::OnDisable() {
    Cleanup();
}

}  // namespace game
