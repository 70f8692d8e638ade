#pragma once
// Option panel of the downward pull on the selected material.
#include "progression/UpgradeOptionPrefab.h"

namespace game {

class MaterialGravityOptionPrefab : public UpgradeOptionPrefab {
public:
    pw::Label* gravityCurrentSpeed = nullptr;   // current value
    pw::Label* gravitySpeedPerLevel = nullptr;  // change per level

    UpgradeOptionType Type() const override { return UpgradeOptionType::MaterialIncreaseFallSpeed; }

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
