#pragma once
// Option panel of the grinder spin in degrees per second.
#include "progression/UpgradeOptionPrefab.h"

namespace game {

class GrinderSpinSpeedOptionPrefab : public UpgradeOptionPrefab {
public:
    pw::Label* spinSpeedSpeed = nullptr;     // current value
    pw::Label* spinSpeedPerLevel = nullptr;  // change per level

    UpgradeOptionType Type() const override { return UpgradeOptionType::GrinderIncreaseSpeed; }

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
