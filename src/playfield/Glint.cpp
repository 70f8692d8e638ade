/*
 * Pulses the two rays of a sparkle together, from a random start in the period.
 */
#include "playfield/Glint.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Random.h"

namespace game {

void Glint::OnEnable() {
    phase = pw::Random::Range(0.f, kPeriod);
}

void Glint::Update() {
    phase += pw::Time::deltaTime();
    if (phase >= kPeriod) phase -= kPeriod;
    // Half a sine wave: k peaks at 1 after 0.175 s and stays 0 from 0.35 s on.
    const float k = phase < kFlash ? std::sin(phase / kFlash * 3.14159265f) : 0.f;
    const float scale = 0.2f + 0.8f * k;
    for (pw::SpriteRenderer* ray : {rayA, rayB}) {
        if (!ray) continue;
        ray->color.a = k;
        ray->transform().setLocalScale({scale, scale});
    }
}

}  // namespace game
