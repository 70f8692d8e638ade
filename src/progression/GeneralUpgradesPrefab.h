#pragma once
// The general upgrades screen: a pooled window with the upgrade rows, the overdrive cooldown line and
// a close button. Opened from the footer inside the safe area; closing returns it to the pool.
#include <vector>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class Label;
}  // namespace pw

namespace game {

class GeneralUpgradeOptionPrefab;

class GeneralUpgradesPrefab : public pw::Component {
public:
    pw::Label* overDriveCooldownTime = nullptr;
    pw::Button* closeButton = nullptr;
    // The rows; the two furnace rows show only while their furnace sells its upgrade.
    std::vector<GeneralUpgradeOptionPrefab*> rows;

    void Close();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace game
