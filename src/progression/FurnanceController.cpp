#include "progression/FurnanceController.h"

#include <cmath>

#include "balance/ElementHelper.h"
#include "balance/ExternalMultipliers.h"
#include "core/EventsController.h"
#include "persistence/GeneralUpgradeModel.h"
#include "persistence/SaveGameController.h"
#include "progression/GeneralUpgradeController.h"

namespace game {
namespace {

template <FurnanceKind Kind>
constexpr bool kMaterial = Kind == FurnanceKind::Material;

// 100 x 1.4^n. Powers of 1.4 carry binary noise (1.4^2 x 100 is not exactly 196); a requirement a
// hair above the whole number the row shows would refuse a feeding the texts say is possible, so the
// noise is rounded off at the millionth of a piece.
double Requirement(double timesFed) {
    // Both kinds use the Material constants, so equal feeding counts give equal requirements in
    // either furnace.
    double r = FurnanceController<FurnanceKind::Material>::StarterMaterialRequired *
               std::pow(FurnanceController<FurnanceKind::Material>::MaterialMultiplePerLevel, timesFed);
    // Two feedings give 196 and three give 274.4. From 1e9 upwards the value is left as computed.
    if (r < 1e9) r = std::round(r * 1e6) / 1e6;
    return r;
}

}  // namespace

template <FurnanceKind Kind>
double FurnanceController<Kind>::TimesFed(ElementType e) {
    return kMaterial<Kind> ? SaveGameController::GetMaterialFurnanceTimesUpgraded(e)
                           : SaveGameController::GetGrinderFurnanceTimesUpgraded(e);
}

template <FurnanceKind Kind>
void FurnanceController<Kind>::Setup() {
    CalculateEffect();
    CalculateRequirements();
}

template <FurnanceKind Kind>
void FurnanceController<Kind>::CalculateEffect() {
    double sum = 0.0;
    // An element worth 2 fed three times and one worth 5 fed once give 6 + 5 = 11. The value
    // includes the general upgrade, so a higher level also raises the return of past feedings.
    for (const ElementType e : ElementHelper::GetElementsInOrder()) sum += GetElementValue(e) * TimesFed(e);
    Effect = sum;
}

template <FurnanceKind Kind>
void FurnanceController<Kind>::CalculateRequirements() {
    for (const ElementType e : ElementHelper::GetElementsInOrder())
        requirements[static_cast<std::size_t>(ToIndex(e))] = Requirement(TimesFed(e));
}

template <FurnanceKind Kind>
double FurnanceController<Kind>::GetMaterialRequired(ElementType e) {
    // Guards the table lookup: an invalid type must not become an index.
    if (!IsValidElementType(e)) return StarterMaterialRequired;
    const double r = requirements[static_cast<std::size_t>(ToIndex(e))];
    // Before the first Setup the table is empty: fall back to the saved counter.
    return r > 0.0 ? r : Requirement(TimesFed(e));
}

template <FurnanceKind Kind>
bool FurnanceController<Kind>::CanRedeemMaterial(ElementType e) {
    return IsValidElementType(e) && SaveGameController::GetElementCollected(e) >= GetMaterialRequired(e);
}

template <FurnanceKind Kind>
bool FurnanceController<Kind>::Redeem(ElementType e) {
    if (!CanRedeemMaterial(e)) return false;
    if constexpr (kMaterial<Kind>)
        SaveGameController::IncreaseMaterialFurnanceTimesUpgraded(e, 1);
    else
        SaveGameController::IncreaseGrinderFurnanceTimesUpgraded(e, 1);
    // Once Setup has filled the table, it still holds the price from before the counter went up,
    // the one CanRedeemMaterial tested. The entry must therefore be rewritten only after this
    // read: the first feeding costs 100, and the entry then becomes 140.
    const double r = GetMaterialRequired(e);
    SaveGameController::AdjustElementCollected(e, -r);
    SaveGameController::GetStatsModel()->TotalMaterialsFurnaced += r;
    // Summed afresh in catalogue order rather than added to, so the total after any number of
    // feedings is bit for bit what a restart computes from the saved counters.
    CalculateEffect();
    // Only this element's counter changed, so the other entries stay valid.
    requirements[static_cast<std::size_t>(ToIndex(e))] = Requirement(TimesFed(e));
    // Fired last, because listeners such as the furnace screen read Effect in their handlers.
    if constexpr (kMaterial<Kind>)
        EventsController::FireFurnanceMaterialUpgraded();
    else
        EventsController::FireFurnanceGrinderUpgraded();
    return true;
}

template <FurnanceKind Kind>
float FurnanceController<Kind>::GeneralUpgradeLevel() {
    const GeneralUpgradeModel* m = SaveGameController::GetGeneralUpgradeModel();
    // Level 0 leaves the element values at their base.
    if (m == nullptr) return 0.f;
    return kMaterial<Kind> ? m->IncreaseMaterialFurnanceValueLevel : m->IncreaseGrinderFurnanceValueLevel;
}

template <FurnanceKind Kind>
float FurnanceController<Kind>::GeneralUpgradeAppliedValue() {
    return GeneralUpgradeLevel() * GeneralIncreasePerLevel;
}

template <FurnanceKind Kind>
float FurnanceController<Kind>::GeneralUpgradeAppliedValueNextLevel() {
    return (GeneralUpgradeLevel() + 1.f) * GeneralIncreasePerLevel;
}

template <FurnanceKind Kind>
double FurnanceController<Kind>::GeneralUpgradeCurrentCost() {
    return GetCostForCurrentPlusLevel(0.f);
}

template <FurnanceKind Kind>
double FurnanceController<Kind>::GetCostForCurrentPlusLevel(float k) {
    // At level 3, k = 0 costs 4 times GeneralUpgradeCostPerLevel and k = 2 costs 6 times.
    return GeneralUpgradeCostPerLevel +
           GeneralUpgradeCostPerLevel * (static_cast<double>(GeneralUpgradeLevel()) + static_cast<double>(k));
}

template <FurnanceKind Kind>
double FurnanceController<Kind>::GetMaterialsValue(ElementType e) {
    return ElementHelper::GetFuranceValue(e);
}

template <FurnanceKind Kind>
double FurnanceController<Kind>::GetElementValue(ElementType e) {
    return GetMaterialsValue(e) * (1.0 + static_cast<double>(GeneralUpgradeAppliedValue()));
}

template <FurnanceKind Kind>
double FurnanceController<Kind>::AppliedEffect() {
    CalculateEffect();
    return 1.0 + Effect / 100.0;
}

template <FurnanceKind Kind>
void FurnanceController<Kind>::Install() {
    FurnanceUpgradeSource source;
    source.generalUpgradeMaxLevel = [] { return GeneralUpgradeMaxLevel; };
    source.getCostForCurrentPlusLevel = [](float k) { return GetCostForCurrentPlusLevel(k); };
    source.generalUpgradeAppliedValue = [] { return GeneralUpgradeAppliedValue(); };
    source.generalUpgradeAppliedValueNextLevel = [] { return GeneralUpgradeAppliedValueNextLevel(); };
    // Effect is a stored sum that depends on the upgrade level through GetElementValue, so it has
    // to be summed again when the level changes.
    source.calculateEffect = [] { CalculateEffect(); };
    if constexpr (kMaterial<Kind>) {
        GeneralUpgradeController::MaterialFurnanceUpgrade() = std::move(source);
        ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource(&AppliedEffect);
    } else {
        GeneralUpgradeController::GrinderFurnanceUpgrade() = std::move(source);
        ExternalMultipliers::SetGrinderFurnanceAppliedEffectSource(&AppliedEffect);
    }
}

template <FurnanceKind Kind>
void FurnanceController<Kind>::Uninstall() {
    if constexpr (kMaterial<Kind>) {
        GeneralUpgradeController::MaterialFurnanceUpgrade() = {};
        ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource(nullptr);
    } else {
        GeneralUpgradeController::GrinderFurnanceUpgrade() = {};
        ExternalMultipliers::SetGrinderFurnanceAppliedEffectSource(nullptr);
    }
    // Zeroed requirements make GetMaterialRequired fall back to the saved counters until the next
    // Setup.
    Effect = 0.0;
    requirements = {};
}

// The member bodies are in this source file, so both kinds are instantiated here for other files
// to link against.
template class FurnanceController<FurnanceKind::Material>;
template class FurnanceController<FurnanceKind::Grinder>;

}  // namespace game
