#include "interface/Guidance.h"

#include <vector>

#include "balance/BaseCalculations.h"
#include "balance/GeneralUpgradeType.h"
#include "balance/GrinderData.h"
#include "balance/MaterialData.h"
#include "persistence/SaveGameController.h"
#include "playfield/MaterialController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GrinderController.h"

namespace game::guidance {

// An element without a save record counts as not owned, the same as one whose record is still
// locked.
bool Owned(UnlockRole role, ElementType element) {
    if (role == UnlockRole::Material) {
        const MaterialSaveData* data = SaveGameController::GetMaterialSaveData(element);
        return data && data->Unlocked;
    }
    const GrinderSaveData* data = SaveGameController::GetGrinderSaveData(element);
    return data && data->Unlocked;
}

// A missing model also gives 0, so a price of 0 does not by itself mean that the element is free.
double UnlockPrice(UnlockRole role, ElementType element) {
    if (role == UnlockRole::Material) {
        const MaterialModel* model = MaterialData::GetMaterialData(element);
        return model ? model->UnlockCost : 0.0;
    }
    const GrinderModel* model = GrinderData::GetMaterialData(element);
    return model ? model->UnlockCost : 0.0;
}

// Takes no element: the controllers answer for their current one, and a single unfinished upgrade
// makes the result false.
bool AllUpgradesMaxed(UnlockRole role) {
    if (role == UnlockRole::Material)
        return MaterialController::IsCashValueDone() && MaterialController::IsSpawnSpeedDone() &&
               MaterialController::IsGravityDone();
    return GrinderController::IsTeethFinished() && GrinderController::IsDamageFinished() &&
           GrinderController::IsSpinFinished();
}

std::optional<NextUnlock> NextToUnlock(UnlockRole role) {
    if (!SaveGameController::GetSaveFile()) return std::nullopt;
    // Asked every frame by the footer's dots: one kept list, filled again, allocates nothing after
    // the first call (main thread only).
    static std::vector<ElementType> listed;
    // Clearing keeps the vector's capacity for the next call. The result is returned by value, so
    // refilling the list does not disturb an earlier answer.
    listed.clear();
    BaseCalculations::GetAvailableElements(listed);
    // The list's order decides: with the first two elements owned and the third not, the third is
    // returned and later ones are not looked at.
    for (ElementType e : listed) {
        if (Owned(role, e)) continue;
        NextUnlock next;
        next.element = e;
        next.price = UnlockPrice(role, e);
        // Affordability comes from the role's controller, not from comparing the price found
        // above.
        next.affordable = role == UnlockRole::Material ? MaterialController::CanBuyElement(e)
                                                       : GrinderController::CanBuyElement(e);
        return next;
    }
    return std::nullopt;
}

bool ElementScreenHasAffordable(UnlockRole role) {
    if (!SaveGameController::GetSaveFile()) return false;
    const bool upgrade = role == UnlockRole::Material ? MaterialController::CanUpgradeCashValue() ||
                                                            MaterialController::CanUpgradeSpawnSpeed() ||
                                                            MaterialController::CanUpgradeGravity()
                                                      : GrinderController::CanUpgradeTeeth() ||
                                                            GrinderController::CanUpgradeDamage() ||
                                                            GrinderController::CanUpgradeSpin();
    // An affordable upgrade settles the answer, so the element list is walked only when there is
    // none.
    if (upgrade) return true;
    const std::optional<NextUnlock> next = NextToUnlock(role);
    return next && next->affordable;
}

bool GeneralScreenHasAffordable() {
    if (!SaveGameController::GetSaveFile()) return false;
    using T = GeneralUpgradeType;
    for (T t : {T::IncreaseBombChance, T::IncreaseGemChance, T::IncreaseTeethDamage, T::IncreaseMaterialValue,
                T::IncreaseTeethDamageGemCost, T::IncreaseOfflineGems, T::IncreaseMaterialFurnanceValue,
                T::IncreaseGrinderFurnanceValue})
        if (GeneralUpgradeController::HasMoreLevels(t, 0.f) &&
            GeneralUpgradeController::CanAffordGeneralUpgrade(t))
            return true;
    return false;
}

}  // namespace game::guidance
