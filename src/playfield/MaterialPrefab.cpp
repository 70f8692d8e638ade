#include "playfield/MaterialPrefab.h"

#include <cmath>

#include "balance/BaseCalculations.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"

namespace game {
namespace {
// Newtons per unit of the direction to the origin that draw the smallest pieces to the middle.
constexpr float kSmallestCentrePull = 4.f;

// Counts on the enum values rising by one per size. The smallest has nothing below it, so both
// callers rule it out first.
MaterialSize OneSmaller(MaterialSize size) {
    return static_cast<MaterialSize>(static_cast<int>(size) - 1);
}
}  // namespace

void MaterialPrefab::OnEnable() {
    dead = false;
    if (MaterialController::Instance) ++MaterialController::Instance->pieces.taken;
}

void MaterialPrefab::ApplyForces(float centrePull) {
    if (!rb) return;
    if (materialSize == MaterialSize::SizeSmallest) {
        // Unit vector to the world origin; only its x part pulls, so the pull weakens the
        // farther the piece is above or below the origin.
        const pw::Vec2 p = rb->position();
        // At (3, 4) the length is 5 and the x force is 4 * -3/5 = -2.4 N; at (3, 0) it is the full
        // -4 N. A piece exactly on the origin has no direction and would divide by zero.
        const float len = std::sqrt(p.x * p.x + p.y * p.y);
        if (len > 0.f) rb->AddForce({centrePull * (-p.x / len), 0.f});
    }
    rb->AddForce(gravity);
}

void MaterialPrefab::FixedUpdate() {
    // A body just returned to the pool must get no more forces, so the step ends here.
    if (rb && MaterialController::ReturnIfLost(gameObject(), rb->position(), true)) return;
    ApplyForces(kSmallestCentrePull);
}

void MaterialPrefab::OnCollisionEnter2D(const pw::Collision2D& collision) {
    const std::string& tag = collision.otherTag();
    if (tag == BaseCalculations::ToothTag) {
        if (MaterialController::Instance) ++MaterialController::Instance->toothContacts;
        // Charged once when a contact begins, not while it lasts: a tooth damage of 100 with a
        // delta time of 0.02 s takes 2 health.
        const double damage = GrinderCalculations::ToothDamage() * static_cast<double>(pw::Time::deltaTime());
        health -= damage;
        if (GameController::Instance) GameController::Instance->AddToDamageAverage(damage);
        // A health of exactly 0 still holds. The smallest size can go below zero but is not split;
        // it stays until collected or lost.
        if (health < 0 && !dead && materialSize != MaterialSize::SizeSmallest) {
            dead = true;
            if (MaterialController::Instance)
                MaterialController::Instance->SpawnMaterial(this, OneSmaller(materialSize));
            return;
        }
    }
    if (tag == BaseCalculations::DespawnTag) {
        if (MaterialController* materials = MaterialController::Instance) {
            materials->AddCashFromMaterial(cashValue);
            ++materials->pieces.collected;
        }
        SaveGameController::AdjustElementCollected(elementType, 1);
        SaveGameController::GetStatsModel()->TotalMaterialsCrushed += 1;
        scene().pool().Return(&gameObject());
    }
}

MaterialPrefab* MaterialPrefab::Setup(MaterialSize newSize, ElementType element) {
    elementType = element;
    materialSize = newSize;
    health = MaterialCalculations::GetMaterialHealth(element, newSize);
    if (spriteRenderer) spriteRenderer->color = MaterialCalculations::GetMaterialColor(element, newSize);
    gravity = {0.f, -MaterialCalculations::GetCurrentGravity(element)};
    cashValue = MaterialCalculations::GetCashValue(element);
    return this;
}

MaterialPrefab* MaterialPrefab::SetupLargest(MaterialSize newSize) {
    return Setup(newSize, MaterialCalculations::ElementType());
}

void MaterialPrefab::TakeBombHit() {
    if (materialSize == MaterialSize::SizeSmallest) return;
    if (MaterialController::Instance)
        MaterialController::Instance->SpawnMaterial(this, OneSmaller(materialSize));
}

}  // namespace game
