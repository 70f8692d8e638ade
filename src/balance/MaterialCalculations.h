#pragma once

#include "balance/ElementType.h"
#include "balance/MaterialModel.h"
#include "balance/MaterialSize.h"
#include "persistence/GeneralUpgradeModel.h"
#include "persistence/MaterialSaveData.h"
#include "platform/engine/Math.h"

namespace game {

// Turns the material table and the player's saved levels into the numbers the play field uses: block
// health and tint by size, spawn interval, downward pull, cash per block and upgrade prices.
//
// The properties without an element argument refer to the selected material element and are read
// afresh on every call, so selecting another element changes them at once. Every upgrade price is
// linear in its level: going from L to L + 1 costs 0.3 * UnlockCost * (L + 1).
//
// A missing save entry reads as all levels 0; an element without a table row falls back to the
// first element's row, so a damaged selection cannot stop spawning.
//
// The formulas are pure functions of a MaterialInputs (an element's table row, its saved levels and
// the general upgrade levels) and of the material furnace's ExternalMultipliers source; the
// operations without a MaterialInputs are facades that pass Live(), the live record's levels of the
// selected element or of the element named.
struct MaterialInputs {
    const MaterialModel& model;
    const MaterialSaveData& levels;
    const GeneralUpgradeModel* upgrades;  // nullptr: every general upgrade at level 0
};

class MaterialCalculations {
public:
    MaterialCalculations() = delete;

    static constexpr float kBaseGravity = 9.81f;        // downward force at gravity level 0
    static constexpr double kUpgradePriceFactor = 0.3;  // price of one level per unit of unlock cost
    static constexpr double kCashValueFactor = 7.0;

    // The table row, levels and general upgrades of the live record: of the selected element, or
    // of `type` (a block keeps the element it spawned with).
    static MaterialInputs Live();
    static MaterialInputs Live(game::ElementType type);

    // ---- Pure formulas ----
    static double CostPerLevel(const MaterialInputs& in);  // 0.3 * UnlockCost
    static float SpawnSpeed(const MaterialInputs& in);     // SpawnTime - reduction per level * level
    static double SpawnSpeedCost(const MaterialInputs& in);
    static float Gravity(const MaterialInputs& in);  // 9.81 + GravityPerLevel * gravity level
    static double GravityCost(const MaterialInputs& in);
    // CashValuePerLevel * material-value upgrade factor * material furnace factor * 7, in that order.
    static double CashValuePerLevel(const MaterialInputs& in);
    static double CashValue(const MaterialInputs& in);  // v + v * cash-value level
    static double CashValueCost(const MaterialInputs& in);

    // ---- The live record: the selected element ----
    static MaterialSize SpawnSize();  // Size5: blocks spawn at the largest size
    static game::ElementType ElementType();
    static game::MaterialSaveData* MaterialSaveData();  // nullptr when there is no entry
    static const MaterialModel& LocalData();

    static double CostPerLevel();
    static float BaseSpawnTime();
    static float SpawnTimeReductionPerLevel();
    static float CurrentSpawnTimeLevel();
    static float MaxSpawnTimeLevel();
    static float SpawnSpeed();  // seconds between two spawns
    static double SpawnSpeedCost();

    static float BaseGravity();
    static float GravityPerLevel();
    static float CurrentGravityLevel();
    static float MaxGravityLevel();
    static float Gravity();
    static double GravityCost();

    static double CurrentCashValueLevel();
    static double CashValuePerLevel();
    static double MaxCashValueLevel();
    static double CashValue();
    static double CashValueCost();

    // ---- The live record: a given element (a block keeps the element it spawned with) ----

    static double GetCashValuePerLevel(game::ElementType type);
    // Cash one block of `type` pays, whatever its size: v + v * cash-value level.
    static double GetCashValue(game::ElementType type);
    // Downward force: 9.81 + GravityPerLevel * gravity level.
    static float GetCurrentGravity(game::ElementType type);

    // ---- A given element's table row only: pure ----

    // Level5Health / (6 - size). Throws std::out_of_range("GetMaterialHealth") for a size outside 0..5.
    static double GetMaterialHealth(game::ElementType type, MaterialSize size);
    // The element colour at Size5, darker for smaller sizes (alpha 1). Throws
    // std::out_of_range("GetMaterialColor") for a size outside 0..5.
    static pw::Color GetMaterialColor(game::ElementType type, MaterialSize size);
};

}  // namespace game
