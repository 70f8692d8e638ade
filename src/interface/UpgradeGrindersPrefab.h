#pragma once
// The grinder upgrade panel: the element selector, the three grinder option panels, the buy panel of
// a locked teeth element, and the one-time gem reward for maxing out all three upgrades of an
// element, which is paid the moment the panel sees it due (on opening, and after every upgrade).
// Pooled like the material panel; handlers are attached when shown and removed when hidden.
#include "balance/ElementType.h"
#include "platform/engine/Component.h"

namespace pw {
class Button;
class GameObject;
class Image;
class Label;
}  // namespace pw

namespace game {

class ElementDropdown;
class GrinderDamageOptionPrefab;
class GrinderSpinSpeedOptionPrefab;
class GrinderTeethOptionPrefab;

class UpgradeGrindersPrefab : public pw::Component {
public:
    // ---- wired where the panel is laid out ----
    GrinderTeethOptionPrefab* grinderTeethOptionPrefab = nullptr;
    GrinderDamageOptionPrefab* grinderDamageOptionPrefab = nullptr;
    GrinderSpinSpeedOptionPrefab* grinderSpinSpeedOptionPrefab = nullptr;
    pw::Button* closeButton = nullptr;
    pw::GameObject* buyPanel = nullptr;
    pw::Label* buyElementCost = nullptr;
    pw::Label* buyElementName = nullptr;     // optional
    pw::Label* buyElementPreview = nullptr;  // optional: what the element would change
    pw::Button* buyPanelButton = nullptr;
    ElementDropdown* elementDropdown = nullptr;
    pw::Button* selectElementButton = nullptr;
    pw::GameObject* rewardPanel = nullptr;
    pw::Label* gemReward = nullptr;
    pw::GameObject* gemRewardCompletePanel = nullptr;
    pw::Image* elementSwatch = nullptr;  // optional

    ElementType selectedElement = ElementType::Graphite;

    void Setup();
    void UpdateText();
    void CheckCompletion();
    void SetupGemCompletionReward();
    void SelectActiveResource();
    void SetupBuyPanel();
    void BuyElement();
    void SetElement(ElementType element);
    void ClosePrefab();

    bool IsBuyPanelShown() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void HideBuyPanel();
};

}  // namespace game
