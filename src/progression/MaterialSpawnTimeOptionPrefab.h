#pragma once
// Option panel of the seconds between two spawns of the selected material.
#include "progression/UpgradeOptionPrefab.h"

namespace game {

class MaterialSpawnTimeOptionPrefab : public UpgradeOptionPrefab {
public:
    pw::Label* spawnTimeCurrentTime = nullptr;   // current value
    pw::Label* spawnTimeTimePerLevel = nullptr;  // change per level

    UpgradeOptionType Type() const override { return UpgradeOptionType::MaterialDecreaseSpawnTime; }

protected:
    bool IsDone() const override;
    bool CanUpgrade() const override;
    void UpgradeOperation() override;
    double Price() const override;
    double LevelsLeft() const override;
    double PriceStep() const override;
    void FillLevelAndValues() override;
};

}  // namespace game
