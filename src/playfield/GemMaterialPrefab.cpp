#include "playfield/GemMaterialPrefab.h"

#include "balance/BaseCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"

namespace game {
namespace {
constexpr float kSmallestCentrePull = 4.f;  // N, as for blocks
}

GemMaterialPrefab* GemMaterialPrefab::SetupGem(MaterialSize newSize, float newGemValue) {
    materialSize = newSize;
    gravity = {0.f, -kGemPull};
    gemValue = newGemValue;
    gemHealth = kGemHits;
    return this;
}

void GemMaterialPrefab::FixedUpdate() {
    // A lost piece is already back in the pool, so no forces may follow.
    if (rb && MaterialController::ReturnIfLost(gameObject(), rb->position(), true)) return;
    ApplyForces(kSmallestCentrePull);
}

void GemMaterialPrefab::OnCollisionEnter2D(const pw::Collision2D& collision) {
    const std::string& tag = collision.otherTag();
    if (tag == BaseCalculations::ToothTag) {
        if (MaterialController::Instance) ++MaterialController::Instance->toothContacts;
        gemHealth -= 1;
        // The flag stops a further contact from splitting the same piece twice; the smallest size
        // never splits, however often it is hit.
        if (gemHealth <= 0 && !dead && materialSize != MaterialSize::SizeSmallest) {
            dead = true;
            // Spawning comes before the return because it reads this piece's transform and size.
            // Each new piece gets the full gemValue, not a share.
            if (MaterialController::Instance)
                MaterialController::Instance->SpawnGemMaterial(
                    this, static_cast<MaterialSize>(static_cast<int>(materialSize) - 1), gemValue);
            scene().pool().Return(&gameObject());
            if (MaterialController::Instance) ++MaterialController::Instance->pieces.split;
            return;
        }
    }
    if (tag == BaseCalculations::DespawnTag) {
        SaveGameController::AddCurrentGems(gemValue);
        if (GameController::Instance) GameController::Instance->PlayGemExplosionFromGrinder();
        scene().pool().Return(&gameObject());
        if (MaterialController::Instance) ++MaterialController::Instance->pieces.collected;
    }
}

}  // namespace game
