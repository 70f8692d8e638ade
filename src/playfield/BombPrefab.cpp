/*
 * Carries a bomb from pool to blast. Enabling it refills the fuse and the contact count; a tap or
 * the last needed tooth contact goes through StartBomb, which sets started; from then on Update
 * runs the countdown and Explode ends it. The started flag gates both the countdown and the
 * counting of contacts.
 */
#include "playfield/BombPrefab.h"

#include "balance/BaseCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "playfield/ParticleEffectsController.h"

namespace game {

// A pooled bomb still holds the values of its last use, so each one is reset here from time and
// toothHit.
void BombPrefab::OnEnable() {
    if (fuse) fuse->Stop();
    if (fuseSound) fuseSound->Stop();
    listening_ = true;
    started = false;
    countdownTime = time;
    toothHitCount = toothHit;
}

void BombPrefab::OnDisable() {
    listening_ = false;
}

void BombPrefab::OnMouseDown() {
    if (listening_) StartBomb();
}

void BombPrefab::FixedUpdate() {
    if (!rb) return;
    // A bomb that has just been returned gets no more force this step.
    if (MaterialController::ReturnIfLost(gameObject(), rb->position(), false)) return;
    rb->AddForce(gravity);
}

void BombPrefab::OnCollisionEnter2D(const pw::Collision2D& collision) {
    if (started) return;
    if (collision.otherTag() == BaseCalculations::ToothTag) {
        // With toothHit at 3 the count goes 2, 1, 0, and the third contact lights the fuse.
        toothHitCount -= 1;
        if (toothHitCount <= 0) StartBomb();
    }
}

void BombPrefab::StartBomb() {
    // A second light leaves the countdown alone and only asks the sparks to play again.
    started = true;
    if (fuse) fuse->Play();
    if (fuseSound && !fuseSound->isPlaying()) fuseSound->Play();
}

void BombPrefab::Update() {
    if (!started) return;
    countdownTime -= pw::Time::deltaTime();
    if (countdownTime <= 0.f) Explode();
}

void BombPrefab::Explode() {
    // Targets are gathered and the effect is placed before Return, while the transform still marks
    // the blast. The loop further down reads only the stored hits.
    GetTargets2D::GetTarget2DHitsRandomOrder(target2DHits, transform(), range);
    if (ParticleEffectsController::Instance)
        ParticleEffectsController::Instance->PlayExplosion(transform().localPosition());
    SaveGameController::GetStatsModel()->TotalBombsUsed += 1;
    started = false;
    scene().pool().Return(&gameObject());

    MaterialController* materials = MaterialController::Instance;
    if (!materials) return;
    for (int i = 0; i < target2DHits.Hits; ++i) {
        pw::Collider2D* c = target2DHits.ValidHits[static_cast<size_t>(i)];
        if (!c || c->gameObject().isDestroyed()) continue;
        pw::GameObject& go = c->gameObject();
        // A body split earlier in this blast is back in the pool (or out again as a new piece).
        if (!go.activeInHierarchy() || !go.CompareTag(BaseCalculations::MaterialTag.data())) continue;
        // Null for a tagged body that is not registered, which is then skipped.
        target = materials->GetSpawnedMaterial(go.GetInstanceID());
        if (target) target->TakeBombHit();
    }
}

}  // namespace game
