#pragma once
// A pooled burst: plays its particles (and its sound, if it has one) once and, when both are
// over, goes back to the pool a second later.
#include "platform/engine/Component.h"

namespace pw {
class ParticleSystem;
class AudioSource;
}  // namespace pw

namespace game {

class ParticleEffectPlayer : public pw::Component {
public:
    // Seconds between the end of the burst and the return to the pool.
    static constexpr float kReturnDelay = 1.f;

    pw::ParticleSystem* particleEffect = nullptr;
    pw::AudioSource* sound = nullptr;  // optional
    // Extra particle systems of the same burst (a flash, sparks), played with it.
    pw::ParticleSystem* extraEffect = nullptr;
    bool pressedPlay = false;

    void Play();

    void OnEnable() override;
    void Update() override;
};

}  // namespace game
