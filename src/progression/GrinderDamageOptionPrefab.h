#pragma once
// Option panel of the damage per second of tooth contact.
#include "progression/UpgradeOptionPrefab.h"

namespace game {

class GrinderDamageOptionPrefab : public UpgradeOptionPrefab {
public:
    pw::Label* damageAmount = nullptr;    // current value
    pw::Label* damagePerLevel = nullptr;  // change per level

    UpgradeOptionType Type() const override { return UpgradeOptionType::GrinderIncreaseDamage; }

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
