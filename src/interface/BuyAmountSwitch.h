#pragma once
// The buy-amount switch of the upgrade panels (materials, grinders, general upgrades): ×1, ×10 and
// Max. The choice is shared by every option row of the three (UpgradeOptionPrefab::Amount), lasts for
// the run, and the chosen button is lit.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Button;
class Image;
class RectTransform;
}  // namespace pw

namespace game {

class BuyAmountSwitch : public pw::Component {
public:
    std::array<pw::Button*, 3> buttons{};  // ×1, ×10, Max
    std::array<pw::Image*, 3> backgrounds{};
    pw::Color onColor = pw::Color::Hex(0x4C6FD1);
    pw::Color offColor = pw::Color::Hex(0x2E3650);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

// Lays the switch out at the top right of `parent`, `top` from its top edge.
BuyAmountSwitch* BuildBuyAmountSwitch(pw::RectTransform& parent, float top);

}  // namespace game
