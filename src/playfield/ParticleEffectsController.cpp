/*
 * Turns each named burst into one call of Burst, which takes the effect from the pool, places it
 * and starts its player. Nothing is kept here afterwards, because the player returns its own
 * object when it has finished.
 */
#include "playfield/ParticleEffectsController.h"

#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "playfield/ParticleEffectPlayer.h"

namespace game {

void ParticleEffectsController::Awake() {
    Instance = this;
}

void ParticleEffectsController::OnDestroy() {
    // Clears the pointer only if it is still this one, so a controller created later keeps its
    // place.
    if (Instance == this) Instance = nullptr;
}

void ParticleEffectsController::Burst(const pw::PoolTemplate* effect, pw::Vec2 position) {
    // Checked before the pool is touched: an unset template or hidden particles take no object
    // out.
    if (!effect || SaveGameController::GetHideParticles()) return;
    pw::GameObject* go = scene().pool().Take(*effect, position);
    go->transform().setRotation(0.f);
    if (auto* player = go->GetComponent<ParticleEffectPlayer>()) player->Play();
}

void ParticleEffectsController::PlayBigMaterialBreak(pw::Vec2 position) {
    Burst(bigMatBreak, position);
}
void ParticleEffectsController::PlayMaterialBreak(pw::Vec2 position) {
    Burst(materialBreak, position);
}
void ParticleEffectsController::PlayExplosion(pw::Vec2 position) {
    Burst(explosion, position);
}
void ParticleEffectsController::PlayGemExplosion(pw::Vec2 position) {
    Burst(gemExplosion, position);
}
void ParticleEffectsController::PlayGemExplosionFromGrinder(pw::Vec2 position) {
    Burst(gemExplosionFromGrinder, position);
}

}  // namespace game
