#pragma once
// The particle bursts of the field: breaking blocks, bomb blasts and gems. Each burst is a
// pooled ParticleEffectPlayer; with the player's hide-particles setting on, no burst is shown
// (and so none of their sounds play either).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class ParticleSystem;
struct PoolTemplate;
}  // namespace pw

namespace game {

class ParticleEffectsController : public pw::Component {
public:
    static inline ParticleEffectsController* Instance = nullptr;

    pw::ParticleSystem* dust1 = nullptr;  // slow dust of the scene
    pw::ParticleSystem* dust2 = nullptr;
    const pw::PoolTemplate* bigMatBreak = nullptr;
    const pw::PoolTemplate* materialBreak = nullptr;
    const pw::PoolTemplate* explosion = nullptr;
    const pw::PoolTemplate* gemExplosion = nullptr;
    const pw::PoolTemplate* gemExplosionFromGrinder = nullptr;

    void PlayBigMaterialBreak(pw::Vec2 position);
    void PlayMaterialBreak(pw::Vec2 position);
    void PlayExplosion(pw::Vec2 position);
    void PlayGemExplosion(pw::Vec2 position);
    void PlayGemExplosionFromGrinder(pw::Vec2 position);

    void Awake() override;
    void OnDestroy() override;

private:
    void Burst(const pw::PoolTemplate* effect, pw::Vec2 position);
};

}  // namespace game
