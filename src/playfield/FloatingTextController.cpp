/*
 * Puts pooled texts at a point and starts their fade, reached through a static pointer that the
 * most recently enabled controller holds.
 */
#include "playfield/FloatingTextController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "playfield/FadeTextMesh.h"

namespace game {

void FloatingTextController::OnEnable() {
    Instance = this;
}

void FloatingTextController::OnDisable() {
    // A controller enabled later may already have replaced this one and must stay registered.
    if (Instance == this) Instance = nullptr;
}

void FloatingTextController::CreateFloatingText(std::string_view text, pw::Vec2 spawnPoint) {
    if (!fadeText) return;
    pw::GameObject* go = scene().pool().Take(*fadeText, spawnPoint);
    go->transform().setRotation(0.f);
    if (auto* fade = go->GetComponent<FadeTextMesh>()) fade->StartTextFade(text);
}

}  // namespace game
