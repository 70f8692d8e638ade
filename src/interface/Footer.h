#pragma once
// The bar at the bottom of the game scene: the running averages of earnings and damage, and the
// buttons of the four work panels (material, grinder, general upgrades, furnaces). One work panel is
// open at a time: opening one closes the other, and the button of the open panel closes it again.
// A button whose panel has no template yet stays hidden.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Button;
class GameObject;
class Image;
class Label;
class Transform;
struct PoolTemplate;
}  // namespace pw

namespace game {

class Footer : public pw::Component {
public:
    // ---- wired where the scene is laid out ----
    pw::Label* averageEarnings = nullptr;
    pw::Label* averageDamage = nullptr;
    pw::Button* upgradeGrinder = nullptr;
    pw::Button* upgradeMaterial = nullptr;
    pw::Button* generalUpgrades = nullptr;
    pw::Button* furnanceUpgrades = nullptr;
    const pw::PoolTemplate* upgradeGrindersPrefab = nullptr;
    const pw::PoolTemplate* upgradeMaterialsPrefab = nullptr;
    const pw::PoolTemplate* generalUpgradesPrefab = nullptr;
    const pw::PoolTemplate* furnancePrefab = nullptr;
    pw::Transform* panelParent = nullptr;  // used when the game controller has no safe area

    pw::Color buttonColor = pw::Color::Hex(0x2E3650);
    pw::Color openButtonColor = pw::Color::Hex(0x4C6FD1);  // the button of the open panel

    void OpenUpgradeMaterialsPrefab();
    void OpenUpgradeGrindersPrefab();
    void OpenGeneralUpgrades();
    void OpenFurnancePrefab();

    // The open work panel, or nullptr.
    pw::GameObject* OpenPanel() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // Closes the open panel; true when it was made from `tmpl` (the caller then leaves it closed).
    bool CloseOpenPanel(const pw::PoolTemplate* tmpl);
    pw::GameObject* Open(const pw::PoolTemplate* tmpl);
    void Tint(pw::Button* button, const pw::PoolTemplate* tmpl, const pw::GameObject* open);

    pw::GameObject* openPanel_ = nullptr;
};

}  // namespace game
