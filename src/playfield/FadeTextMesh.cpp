#include "playfield/FadeTextMesh.h"

#include "persistence/ComfortSettings.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/WorldText.h"

namespace game {

void FadeTextMesh::OnEnable() {
    // The lifetime is only refilled here; it does not run down until StartTextFade sets startFade.
    currentLifeTime = lifeTime;
}

void FadeTextMesh::StartTextFade(std::string_view text) {
    if (textMesh) textMesh->text.assign(text.data(), text.size());
    startFade = true;
    const pw::Vec2 local = transform().localPosition();
    // With reduced motion the text fades where it appeared.
    if (!ComfortSettings::ReducedMotion())
        rise_.Start(transform(), {local.x, transform().position().y + kRiseDistance}, kRiseSeconds,
                    MoveEase::Smooth);
}

void FadeTextMesh::Update() {
    if (!startFade) return;
    const float dt = pw::Time::deltaTime();
    rise_.Advance(transform(), dt);
    currentLifeTime -= dt;
    if (currentLifeTime <= 0.f) {
        scene().pool().Return(&gameObject());
        return;
    }
    if (textMesh) {
        // At the default 0.3 per second, full alpha is gone after about 3.3 s, just before the 3.5
        // s lifetime ends.
        const float a = textMesh->color.a - dt * fadeSpeed;
        textMesh->color.a = a < 0.f ? 0.f : a;
    }
}

void FadeTextMesh::OnDisable() {
    startFade = false;
    rise_.Cancel();
    if (textMesh) {
        // Update only ever lowers alpha, so without this a reused text would start out faded.
        textMesh->color.a = 1.f;
        textMesh->text.clear();
    }
}

}  // namespace game
