#pragma once

namespace game {

// Levels of the general upgrades bought with gems or cash; whole numbers held in floats.
struct GeneralUpgradeModel {
    float OfflineGemsLevel = 0;
    float IncreaseBombChanceLevel = 0;
    float IncreaseGemChanceLevel = 0;
    float IncreaseTeethDamageLevel = 0;
    float IncreaseGemTeethDamageLevel = 0;
    float IncreaseMaterialValueLevel = 0;
    float IncreaseMaterialFurnanceValueLevel = 0;
    float IncreaseGrinderFurnanceValueLevel = 0;

    bool operator==(const GeneralUpgradeModel&) const = default;
};

}  // namespace game
