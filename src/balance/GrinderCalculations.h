#pragma once

#include <cstdint>
#include <optional>

#include "balance/ElementType.h"
#include "balance/GrinderModel.h"
#include "persistence/GeneralUpgradeModel.h"
#include "persistence/GrinderSaveData.h"

namespace game {

// Turns the grinder table and the saved levels of the selected teeth element into tooth damage, spin
// speed, tooth count and upgrade prices. All grinders share the selected teeth element. Every value is
// read afresh on each call: an overdrive or advert bonus that starts or ends, or a newly selected teeth
// element, changes the result at the next call. All three upgrades cost 0.3 * UnlockCost * (L + 1) to
// go from level L to L + 1.
//
// A missing save entry reads as all levels 0; an element without a table row falls back to the first
// element's row.
//
// The formulas are pure functions of a GrinderInputs (the teeth element's table row, its saved levels
// and the general upgrade levels) and of the ExternalMultipliers sources; the operations without
// arguments are facades that pass Live(), the selected teeth element of the live record.
struct GrinderInputs {
    const GrinderModel& model;
    const GrinderSaveData& levels;
    const GeneralUpgradeModel* upgrades;  // nullptr: every general upgrade at level 0
};

class GrinderCalculations {
public:
    GrinderCalculations() = delete;

    // The selected teeth element's row and levels and the general upgrades of the live record.
    static GrinderInputs Live();

    // ---- Pure formulas ----
    static double CostPerLevel(const GrinderInputs& in);  // 0.3 * UnlockCost
    static std::int32_t CurrentToothCount(const GrinderInputs& in);
    static float SpinSpeed(const GrinderInputs& in);
    static double SpinSpeedCost(const GrinderInputs& in);
    static double ToothDamagePerLevel(const GrinderInputs& in);
    static double ToothDamage(const GrinderInputs& in);
    static std::optional<double> ToothDamageOf(const GrinderInputs& in, game::ElementType element,
                                               float level);
    static double TeethCost(const GrinderInputs& in);
    static double DamageCost(const GrinderInputs& in);

    // ---- The live record ----

    static constexpr float kBaseSpinSpeed = 50.0f;  // degrees per second at spin level 0
    static constexpr double kUpgradePriceFactor = 0.3;
    static constexpr std::int32_t kTeethPerLevel = 1;

    static game::ElementType ElementType();
    static game::GrinderSaveData* GrinderSaveData();  // nullptr when there is no entry
    static const GrinderModel& LocalGrinderModel();

    static double CostPerLevel();

    static std::int32_t CurrentToothCountLevel();
    static std::int32_t MaxToothLevel();
    static std::int32_t TeethPerLevel();
    static std::int32_t CurrentToothCount();  // teeth on each grinder: level + 1

    static float SpinLevel();
    static float MaxSpinLevel();
    static float SpinPerLevel();
    static float SpinSpeed();  // degrees per second, before any overdrive addition
    static double SpinSpeedCost();

    static bool GrinderCompletionRewardGiven();
    static float GrinderCompletionReward();

    static float CurrentToothDamageLevel();
    static float MaxToothDamageLevel();
    // DamagePerLevel * advert * overdrive * teeth-damage upgrade * gem teeth-damage upgrade * grinder
    // furnace, multiplied in that order.
    static double ToothDamagePerLevel();
    static double ToothDamage();  // damage per second of contact: (level + 1) * ToothDamagePerLevel
    // The damage per second of contact the teeth `element` would deal at damage level `level`:
    // every multiplier is the same for all teeth, so it is today's per-level damage scaled by the
    // two elements' table values. Nullopt without a table row or a per-level damage to scale by.
    static std::optional<double> ToothDamageOf(game::ElementType element, float level);
    static double TeethCost();
    static double DamageCost();
};

}  // namespace game
