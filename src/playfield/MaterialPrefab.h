#pragma once
// A block of material on the field. Tooth contacts wear its health down; a worn-out block
// asks the material controller to split it into three smaller ones; a block that reaches the
// collector pays its cash value and goes back to the pool.
#include "balance/ElementType.h"
#include "balance/MaterialSize.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Rigidbody2D;
class SpriteRenderer;
}  // namespace pw

namespace game {

class MaterialPrefab : public pw::Component {
public:
    pw::Rigidbody2D* rb = nullptr;
    double health = 0;
    MaterialSize materialSize = MaterialSize::Size5;
    pw::SpriteRenderer* spriteRenderer = nullptr;
    ElementType elementType = ElementType::Graphite;
    // Set once the body has asked to be split; cleared whenever it is taken from the pool.
    bool dead = false;
    pw::Vec2 gravity{0.f, 0.f};  // N, added every physics step
    double cashValue = 0;

    void FixedUpdate() override;
    void OnCollisionEnter2D(const pw::Collision2D& collision) override;
    // Health, colour, pull and cash value of `element` at `newSize`.
    virtual MaterialPrefab* Setup(MaterialSize newSize, ElementType element);
    // Setup with the selected material element.
    MaterialPrefab* SetupLargest(MaterialSize newSize);

    MaterialSize GetMaterialSize() const { return materialSize; }
    ElementType GetElementType() const { return elementType; }
    // A bomb's blast: splits the body one size down; the smallest size is left as it is.
    void TakeBombHit();

    void OnEnable() override;

protected:
    // The pull of the smallest pieces towards the centre line, then `gravity`.
    void ApplyForces(float centrePull);
};

}  // namespace game
