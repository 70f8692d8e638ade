#include "playfield/ParticleEffectPlayer.h"

#include <algorithm>

#include "persistence/ComfortSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/render/ParticleSystem.h"

namespace game {

void ParticleEffectPlayer::OnEnable() {
    pressedPlay = false;
}

void ParticleEffectPlayer::Play() {
    if (ComfortSettings::ReducedMotion()) {
        // Reduced motion: a third of the main burst and no extra flash or sparks.
        if (particleEffect) {
            const int full = particleEffect->settings.burstCount;
            particleEffect->settings.burstCount = std::max(1, full / 3);
            particleEffect->Play();
            particleEffect->settings.burstCount = full;
        }
    } else {
        if (particleEffect) particleEffect->Play();
        if (extraEffect) extraEffect->Play();
    }
    if (sound) sound->Play();
    pressedPlay = true;
}

void ParticleEffectPlayer::Update() {
    if (!pressedPlay) return;
    const bool particlesDone =
        (!particleEffect || particleEffect->IsFinished()) && (!extraEffect || extraEffect->IsFinished());
    if (!particlesDone || (sound && sound->isPlaying())) return;
    // Asked once: the delayed return is queued a single time per play.
    pressedPlay = false;
    scene().pool().Return(&gameObject(), kReturnDelay);
}

}  // namespace game
