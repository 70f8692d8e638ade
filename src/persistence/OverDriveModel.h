#pragma once

namespace game {

struct OverDriveModel {
    float CooldownSecondReductionLevel = 0;
    float TeethDamageMultiplierLevel = 0;
    // Seconds still to run before the next overdrive can start; counts down while none runs,
    // so a new game's first overdrive is ready after 5 seconds.
    float OverdriveCooldownTime = 5;

    bool operator==(const OverDriveModel&) const = default;
};

}  // namespace game
