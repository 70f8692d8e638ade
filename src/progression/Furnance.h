#pragma once
// The furnace screen: both furnaces with their total bonus, and one FurnanceItem row per available
// element and furnace, newest element first, in two scrolling lists (one per furnace, one shown at a
// time by the tabs). Opened from the footer inside the safe area; closing returns it to the pool, and
// with it every row.
#include <vector>

#include "balance/ElementType.h"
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

class FurnanceItem;

class Furnance : public pw::Component {
public:
    static constexpr std::size_t kElementCapacity = 55;

    pw::Label* totalMaterialBonus = nullptr;
    pw::Label* totalFurnanceBonus = nullptr;
    pw::Button* closeButton = nullptr;
    pw::Transform* materialSpawnArea = nullptr;
    pw::Transform* furnanceSpawnArea = nullptr;
    const pw::PoolTemplate* furnanceItemPrefab = nullptr;
    // The tabs that pick which furnace's list is shown, with their backgrounds and the two lists.
    pw::Button* materialTab = nullptr;
    pw::Button* grinderTab = nullptr;
    pw::Image* materialTabBackground = nullptr;
    pw::Image* grinderTabBackground = nullptr;
    pw::GameObject* materialList = nullptr;
    pw::GameObject* grinderList = nullptr;
    pw::Label* hint = nullptr;
    pw::Color tabColor = pw::Color::Hex(0x2E3650);
    pw::Color openTabColor = pw::Color::Hex(0x4C6FD1);

    std::vector<ElementType> elements;
    std::vector<FurnanceItem*> spawnedItems;

    void SetupMaterialText();
    void SetupGrinderText();
    void ShowFurnance(bool material);
    void Close();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
