#include "playfield/MovingChain.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace game {

void MovingChain::Start() {
    currentTime = time;
}

void MovingChain::Update() {
    if (!chain) return;
    const float dt = pw::Time::deltaTime();
    currentTime -= dt;
    if (currentTime < 0.f) {
        currentTime = time;
        reverse = !reverse;
    }
    // A new move every frame replaces the last one from where it had got to.
    move_.Advance(*chain, dt);
    const pw::Vec2 p = chain->localPosition();
    move_.Start(*chain, {p.x, reverse ? -moveYDistance : moveYDistance}, speed, MoveEase::Smooth);
}

}  // namespace game
