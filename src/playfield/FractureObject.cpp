/*
 * Drives a breakable body from physics callbacks: each step pulls it down and sideways towards the
 * origin, until a conveyor contact replaces the sideways pull with a push. Tooth contacts wear its
 * health down and the collector pays its gems; either end returns it to the pool. OnEnable
 * restores the state that one life uses up.
 */
#include "playfield/FractureObject.h"

#include <cmath>

#include "balance/BaseCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace game {

void SpriteFracture::Fracture() {
    if (!fragment || fragmentCount <= 0) return;
    pw::ObjectPool& pool = scene().pool();
    const pw::Vec2 centre = transform().position();
    const float spread = 0.5f * transform().lossyScale().x;
    for (int i = 0; i < fragmentCount; ++i) {
        // The half step keeps fragments off the axes: four of them leave at 45, 135, 225 and 315
        // degrees.
        const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(fragmentCount);
        const pw::Vec2 dir{std::cos(a), std::sin(a)};
        pw::GameObject* piece = pool.Take(*fragment, centre + dir * spread * 0.5f);
        piece->transform().setRotation(a * 57.29578f);
        piece->transform().setLocalScale(transform().lossyScale() * 0.5f);
        if (auto* body = piece->GetComponent<pw::Rigidbody2D>()) body->setVelocity(dir * fragmentSpeed);
        pool.Return(piece, fragmentLifeTime);
    }
}

FractureObject* FractureObject::Setup(float newHealth) {
    // Only the starting value changes here; health takes it at the next OnEnable.
    originalHealth = newHealth;
    return this;
}

void FractureObject::OnEnable() {
    onConveyer = false;
    gravity = {0.f, -kDownPull};
    health = originalHealth;
}

void FractureObject::FixedUpdate() {
    if (!rb) return;
    if (!onConveyer) {
        const pw::Vec2 p = rb->position();
        const float len = std::sqrt(p.x * p.x + p.y * p.y);
        // At the origin there is no direction, and the division would be by zero. Only x is used:
        // at (3, 4) the force is 2 * -3/5 = -1.2 N.
        if (len > 0.f) rb->AddForce({kCentrePull * (-p.x / len), 0.f});
    }
    rb->AddForce(gravity);
}

void FractureObject::OnCollisionEnter2D(const pw::Collision2D& collision) {
    const std::string& tag = collision.otherTag();
    if (tag == BaseCalculations::ToothTag) {
        health -= 1.f;
        // Zero still holds: with health 2 the body survives two hits and breaks on the third.
        if (health < 0.f) {
            if (fracture) fracture->Fracture();
            scene().pool().Return(&gameObject());
            return;
        }
    }
    if (tag == BaseCalculations::DespawnTag) {
        SaveGameController::AddCurrentGems(gemValue);
        scene().pool().Return(&gameObject());
        return;
    }
    if (tag == BaseCalculations::ConveyerTag) {
        onConveyer = true;
        if (rb) rb->AddForce(BaseCalculations::moveToRight);
    }
}

void FractureObject::OnCollisionStay2D(const pw::Collision2D& collision) {
    if (rb && collision.otherTag() == BaseCalculations::ConveyerTag)
        rb->AddForce(BaseCalculations::moveToRight);
}

void FractureObject::OnApplicationQuit() {
    scene().pool().Return(&gameObject());
}

}  // namespace game
