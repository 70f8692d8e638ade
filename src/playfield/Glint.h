#pragma once
// The sparkle that runs over a gem now and then: a small cross of light whose brightness and
// size pulse, each gem on its own beat.
#include "platform/engine/Component.h"

namespace pw {
class SpriteRenderer;
}

namespace game {

class Glint : public pw::Component {
public:
    static constexpr float kPeriod = 1.6f;  // s between two glints
    static constexpr float kFlash = 0.35f;  // s a glint lasts

    pw::SpriteRenderer* rayA = nullptr;
    pw::SpriteRenderer* rayB = nullptr;
    float phase = 0.f;  // s into the period

    void OnEnable() override;
    void Update() override;
};

}  // namespace game
