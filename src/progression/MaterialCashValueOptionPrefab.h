#pragma once
// Option panel of the cash paid per block of the selected material.
#include "progression/UpgradeOptionPrefab.h"

namespace game {

class MaterialCashValueOptionPrefab : public UpgradeOptionPrefab {
public:
    pw::Label* cashValueCurrentValue = nullptr;   // current value
    pw::Label* cashValueValuePerLevel = nullptr;  // change per level

    UpgradeOptionType Type() const override { return UpgradeOptionType::MaterialIncreaseCashValue; }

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
