#pragma once

#include "balance/ElementType.h"
#include "balance/MaterialModel.h"
#include "balance/MaterialSize.h"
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
class MaterialCalculations {
public:
    MaterialCalculations() = delete;

    static constexpr float kBaseGravity = 9.81f;        // downward force at gravity level 0
    static constexpr double kUpgradePriceFactor = 0.3;  // price of one level per unit of unlock cost
    static constexpr double kCashValueFactor = 7.0;

    // ---- The selected element ----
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

    // ---- A given element (a block keeps the element it spawned with) ----

    // CashValuePerLevel * material-value upgrade factor * material furnace factor * 7, in that order.
    static double GetCashValuePerLevel(game::ElementType type);
    // Cash one block of `type` pays, whatever its size: v + v * cash-value level.
    static double GetCashValue(game::ElementType type);
    // Downward force: 9.81 + GravityPerLevel * gravity level.
    static float GetCurrentGravity(game::ElementType type);
    // Level5Health / (6 - size). Throws std::out_of_range("GetMaterialHealth") for a size outside 0..5.
    static double GetMaterialHealth(game::ElementType type, MaterialSize size);
    // The element colour at Size5, darker for smaller sizes (alpha 1). Throws
    // std::out_of_range("GetMaterialColor") for a size outside 0..5.
    static pw::Color GetMaterialColor(game::ElementType type, MaterialSize size);
};

}  // namespace game
