#pragma once
// A bomb dropped instead of a block. A tap, or enough tooth contacts, lights its fuse; when the
// fuse has burnt down every registered material body within range splits once, without damage
// and without payout. Gem pieces are not registered and stay whole.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "playfield/GetTargets2D.h"

namespace pw {
class ParticleSystem;
class Rigidbody2D;
class AudioSource;
}  // namespace pw

namespace game {

class MaterialPrefab;

class BombPrefab : public pw::Component {
public:
    static constexpr float kDownPull = 20.f;  // N

    pw::ParticleSystem* fuse = nullptr;    // sparks of the burning fuse
    pw::AudioSource* fuseSound = nullptr;  // its hiss, while it burns
    pw::Rigidbody2D* rb = nullptr;
    float time = 3.f;           // seconds of fuse
    float range = 3.f;          // m
    std::int32_t toothHit = 3;  // tooth contacts that light the fuse
    float countdownTime = 0.f;
    bool started = false;
    Target2DHits target2DHits;
    MaterialPrefab* target = nullptr;
    pw::Vec2 gravity{0.f, -kDownPull};
    std::int32_t toothHitCount = 0;

    void StartBomb();
    void Explode();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter2D(const pw::Collision2D& collision) override;
    // A tap or click on the bomb.
    void OnMouseDown() override;

private:
    bool listening_ = false;  // a tap lights the fuse while the bomb is out of the pool
};

}  // namespace game
