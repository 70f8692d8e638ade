#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "balance/ElementType.h"
#include "platform/engine/Math.h"

namespace game {

struct SaveFileModel;

// Game-wide constants (object tags, advert bonus amounts, hold-to-repeat intervals) and which elements
// the player can choose from.
class BaseCalculations {
public:
    BaseCalculations() = delete;

    // Tag of grinder teeth: blocks, gem pieces and bombs touching one take damage or go off.
    static constexpr std::string_view ToothTag = "Tooth";
    // Tag of the collector under the grinders: a piece touching it pays out and goes back to the pool.
    static constexpr std::string_view DespawnTag = "Despawner";
    // Tag of the conveyor that pushes fractured pieces along.
    static constexpr std::string_view ConveyerTag = "Conveyer";
    // Tag and physics-layer name of material blocks; the layer a bomb blast searches.
    static constexpr std::string_view MaterialTag = "GrindableMaterial";

    // Force on a fractured piece on the conveyor, at contact start and every physics step after.
    static inline const pw::Vec2 moveToRight{15.0f, 0.0f};

    static constexpr std::int32_t adTeethBonusDamagePercent = 50;        // percent
    static constexpr std::int32_t adTeethBonusDamageTimeSeconds = 1800;  // seconds
    static constexpr std::int32_t AdGemBonusAmount = 500;                // gems
    static constexpr std::int32_t AdGemBonusTimeSeconds = 1800;          // seconds

    // Seconds between repeated purchases while a button is held: general upgrade panel, and the six
    // material and grinder upgrade panels.
    static constexpr float LongPressCooldown = 0.1f;
    static constexpr float GeneralLongPressCooldown = 0.1f;

    // True when the player owns `type` as grinder teeth or as a material in `record`. False when either
    // save entry is missing (or `record` is nullptr).
    static bool IsElementAvailable(const SaveFileModel* record, ElementType type);
    // The same in the live record.
    static bool IsElementAvailable(ElementType type);

    // Clears `elementTypes` and fills it with the elements in unlock order up to and including the first
    // one the player does not own in `record`: the owned prefix plus the next one to buy. All 54 when
    // every element is owned. Returns the same list.
    static std::vector<ElementType>& GetAvailableElements(const SaveFileModel* record,
                                                          std::vector<ElementType>& elementTypes);
    // The same in the live record.
    static std::vector<ElementType>& GetAvailableElements(std::vector<ElementType>& elementTypes);
};

}  // namespace game
