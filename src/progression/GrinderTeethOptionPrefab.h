#pragma once
// Option panel of the teeth on each grinder.
#include "progression/UpgradeOptionPrefab.h"

namespace game {

class GrinderTeethOptionPrefab : public UpgradeOptionPrefab {
public:
    UpgradeOptionType Type() const override { return UpgradeOptionType::GrinderIncreaseTeeth; }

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
