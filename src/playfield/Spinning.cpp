#include "playfield/Spinning.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace game {

void Spinning::Update() {
    const float dt = pw::Time::deltaTime();
    transform().setLocalRotation(transform().localRotation() + speedRot.z * dt);
}

}  // namespace game
