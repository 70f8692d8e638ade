#pragma once
// A decorative cog that turns at a set speed. Only the z rotation is visible in 2D; the x
// and y speeds are kept because the layout sets all three.
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace game {

class Spinning : public pw::Component {
public:
    // Degrees per second about x, y and z.
    glm::vec3 speedRot{0.f, 0.f, 50.f};

    // Sets the z speed (overdrive speeds the cogs up and back down).
    void AdjustSpeedRotation(float rot) { speedRot.z = rot; }

    void Update() override;
};

}  // namespace game
