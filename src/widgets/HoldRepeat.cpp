#include "widgets/HoldRepeat.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"

namespace game {

void HoldRepeat::Update() {
    auto* button = gameObject().GetComponent<pw::Button>();
    if (!button || !button->isPressedInside()) {
        held_ = 0.f;
        repeats_ = 0;
        return;
    }
    const bool first = held_ == 0.f;
    held_ += pw::Time::unscaledDeltaTime();
    if (first) {
        next_ = delay;
        step_ = interval;
    }
    // A long frame may owe several clicks; each checks again whether the button still acts.
    while (held_ >= next_) {
        if (button->IsInteractable()) {
            button->onClick.Invoke();
            ++repeats_;
        }
        next_ += step_;
        step_ = std::max(minInterval, step_ * speedUp);
    }
}

void HoldRepeat::OnDisable() {
    held_ = 0.f;
    repeats_ = 0;
}

}  // namespace game
