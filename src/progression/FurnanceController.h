#pragma once
// The two furnaces. Every ground piece that reaches the collector adds 1 to its element's collected
// count; feeding a furnace with an element consumes that element's requirement of collected pieces
// (any surplus stays), raises the requirement by the factor 1.4 for next time and adds the element's
// furnace value to the furnace's bonus in percent. The material furnace's bonus multiplies every
// material's cash value, the grinder furnace's the tooth damage. Both draw on the same collected
// counts. The bonus and the requirements are not saved: they are recomputed from the saved times-fed
// counters and the furnace's general-upgrade level.
//
// MaterialFurnanceController and GrinderFurnanceController are static classes of identical shape,
// each an instance of FurnanceController with its own counters, level, bonus and event.
#include <array>

#include "balance/ElementType.h"

namespace game {

enum class FurnanceKind { Material, Grinder };

template <FurnanceKind Kind>
class FurnanceController {
public:
    FurnanceController() = delete;

    static constexpr double StarterMaterialRequired = 100.0;    // an element never fed to this furnace
    static constexpr double MaterialMultiplePerLevel = 1.4;     // requirement growth per feeding
    static constexpr float GeneralIncreasePerLevel = 0.01f;     // share of the general upgrade per level
    static constexpr double GeneralUpgradeCostPerLevel = 50.0;  // gems
    static constexpr float GeneralUpgradeMaxLevel = 10000.f;

    // The furnace's total bonus in percent as last computed, for the screens that show it. The
    // economy never reads it: AppliedEffect sums the live record afresh, so a bonus can never lag
    // behind a feeding, a general-upgrade level or a record replaced or previewed in place.
    static inline double Effect = 0.0;

    // CalculateEffect, then CalculateRequirements; at scene start.
    static void Setup();
    // Sum over the elements, in catalogue order, of GetElementValue x times fed.
    static void CalculateEffect();
    static void CalculateRequirements();
    // Collected count >= requirement.
    static bool CanRedeemMaterial(ElementType e);
    static double GetMaterialRequired(ElementType e);
    // Feeds the furnace with `e`; false and no change when the collected count falls short.
    static bool Redeem(ElementType e);

    static float GeneralUpgradeLevel();                  // the saved level of this furnace's general upgrade
    static float GeneralUpgradeAppliedValue();           // level x 0.01
    static float GeneralUpgradeAppliedValueNextLevel();  // (level + 1) x 0.01
    static double GeneralUpgradeCurrentCost();           // 50 + 50 x level
    static double GetCostForCurrentPlusLevel(float k);   // 50 + 50 x (level + k)
    static double GetMaterialsValue(ElementType e);      // the element's furnace value
    // Percent that one feeding of `e` adds: furnace value x (1 + applied general upgrade).
    static double GetElementValue(ElementType e);
    // 1 + the bonus of the live record / 100; refreshes Effect on the way.
    static double AppliedEffect();
    static double TimesFed(ElementType e);

    // Installs AppliedEffect as the outside multiplier and this furnace's side of its general upgrade.
    static void Install();
    static void Uninstall();

private:
    static inline std::array<double, kElementTypeCount> requirements{};
};

extern template class FurnanceController<FurnanceKind::Material>;
extern template class FurnanceController<FurnanceKind::Grinder>;

class MaterialFurnanceController : public FurnanceController<FurnanceKind::Material> {
public:
    static bool RedeemMaterial(ElementType e) { return Redeem(e); }
};

class GrinderFurnanceController : public FurnanceController<FurnanceKind::Grinder> {
public:
    static bool RedeemGrinder(ElementType e) { return Redeem(e); }
};

}  // namespace game
