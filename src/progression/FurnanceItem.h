#pragma once
// One row of the furnace screen: an element and one furnace. It shows the element's colour and
// name, what the player has collected of it, what the next feeding needs and the bonus in percent
// that feeding adds; the feed button is live exactly while the furnace can be fed with it, and the
// switch makes the element the material being ground. Pooled; the screen sets it up when it takes it.
#include "balance/ElementType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Button;
class Image;
class Label;
class Slider;
class Toggle;
}  // namespace pw

namespace game {

class FurnanceItem : public pw::Component {
public:
    pw::Button* feedButton = nullptr;
    pw::Image* feedButtonBackground = nullptr;
    pw::Image* materialColor = nullptr;
    pw::Label* materialName = nullptr;
    pw::Label* amountHave = nullptr;
    pw::Label* amountRequired = nullptr;
    pw::Label* upgradeAmount = nullptr;
    pw::Slider* progress = nullptr;  // collected / required, full once it can be fed
    pw::Toggle* SelectElement = nullptr;

    pw::Color affordableColor = pw::Color::Hex(0x3FAE5A);
    pw::Color unaffordableColor = pw::Color::Hex(0x454C5E);

    ElementType element = ElementType::Graphite;
    bool materialItem = true;  // a row of the material furnace, else of the grinder furnace
    bool isSetup = false;
    double currentAmount = -1.0;  // the collected count last shown

    void Setup(ElementType newElement, bool isMaterial);
    void SetupText();
    void UpdateAmountHave();
    void UpgradeMaterial();
    void UpgradeFurnance();
    void ChangeSelectedMaterial(bool state);
    void CheckIsSelectedMaterial();

    // Whether the row's furnace can be fed with its element now.
    bool CanFeed() const;
    // The percent one feeding adds, as the row shows it.
    double FeedingBonus() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void UpdateProgress();
    bool subscribed_ = false;
};

}  // namespace game
