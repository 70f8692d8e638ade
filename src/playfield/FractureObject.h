#pragma once
// A breakable body that is not a material block: it counts tooth hits, shatters into a few
// fragments when they are used up, is pushed along by conveyors and pays gems at the
// collector. No game code creates one; a scene or template places it and sets its health.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Rigidbody2D;
class SpriteRenderer;
struct PoolTemplate;
}  // namespace pw

namespace game {

// Shatters a sprite body: takes `fragmentCount` fragments from the pool around the body, sends
// them outwards, and returns them after `fragmentLifeTime`.
class SpriteFracture : public pw::Component {
public:
    const pw::PoolTemplate* fragment = nullptr;
    int fragmentCount = 4;
    float fragmentSpeed = 3.f;      // m/s outwards
    float fragmentLifeTime = 1.2f;  // s
    void Fracture();
};

class FractureObject : public pw::Component {
public:
    static constexpr float kCentrePull = 2.f;  // N per unit of the direction to the origin
    static constexpr float kDownPull = 20.f;   // N

    SpriteFracture* fracture = nullptr;
    pw::Rigidbody2D* rb = nullptr;
    float health = 0.f;
    float originalHealth = 0.f;
    int gemValue = 0;
    bool onConveyer = false;
    pw::Vec2 gravity{0.f, -kDownPull};

    FractureObject* Setup(float newHealth);

    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const pw::Collision2D& collision) override;
    void OnCollisionStay2D(const pw::Collision2D& collision) override;
    void OnApplicationQuit() override;
};

}  // namespace game
