#pragma once
// The material upgrade panel: the element selector, the three material option panels, the health of
// a full-size block, and the buy panel that covers the options while the chosen element is locked.
// Pooled: the footer spawns it and calls Setup; closing returns it. It attaches its handlers when
// shown and removes them when hidden, so a reopened panel starts clean.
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
class MaterialCashValueOptionPrefab;
class MaterialGravityOptionPrefab;
class MaterialSpawnTimeOptionPrefab;

class UpgradeMaterialsPrefab : public pw::Component {
public:
    // ---- wired where the panel is laid out ----
    MaterialCashValueOptionPrefab* materialCashValueOptionPrefab = nullptr;
    MaterialSpawnTimeOptionPrefab* materialSpawnTimeOptionPrefab = nullptr;
    MaterialGravityOptionPrefab* materialGravityOptionPrefab = nullptr;
    pw::Label* materialHealth = nullptr;
    pw::Button* closeButton = nullptr;
    pw::GameObject* buyPanel = nullptr;
    pw::Label* buyElementCost = nullptr;
    pw::Label* buyElementName = nullptr;     // optional: which element the buy panel sells
    pw::Label* buyElementPreview = nullptr;  // optional: what the element would change
    pw::Button* buyPanelButton = nullptr;
    ElementDropdown* elementDropdown = nullptr;
    pw::Button* selectElementButton = nullptr;
    pw::Image* elementSwatch = nullptr;  // optional: the chosen element's colour

    ElementType selectedElement = ElementType::Graphite;

    void Setup();
    void UpdateText();
    void SelectActiveResource();
    void SetupBuyPanel();
    void BuyElement();
    void ClosePrefab();

    bool IsBuyPanelShown() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void HideBuyPanel();
};

}  // namespace game
