#include "playfield/Spinning.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace game {

void Spinning::Update() {
    const float dt = pw::Time::deltaTime();
    // Kept within half a turn either way: the cogs turn as long as the game runs, and a float
    // angle summed without end loses the frame's step (a 50 deg/s cog turns 5 % fast after six
    // hours, 10 % slow after twelve, and stands still after four days).
    transform().setLocalRotation(std::remainder(transform().localRotation() + speedRot.z * dt, 360.f));
}

}  // namespace game
