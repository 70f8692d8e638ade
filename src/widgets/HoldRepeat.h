#pragma once
// Holding a button repeats it: after `delay` seconds held (with the pointer over it) the button's
// click runs, then again every `interval`, each interval `speedUp` times the one before down to
// `minInterval`. The release still clicks once, as a tap does. Nothing repeats while the button is
// not interactable (a furnace that cannot be fed). Unscaled time, so a paused game repeats too.
#include "platform/engine/Component.h"

namespace game {

class HoldRepeat : public pw::Component {
public:
    float delay = 0.4f;
    float interval = 0.25f;
    float minInterval = 0.06f;
    float speedUp = 0.85f;

    int repeats() const { return repeats_; }  // clicks this hold has run so far

    void Update() override;
    void OnDisable() override;

private:
    float held_ = 0.f;
    float next_ = 0.f;
    float step_ = 0.f;
    int repeats_ = 0;
};

}  // namespace game
