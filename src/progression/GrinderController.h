#pragma once

#include <functional>

#include "balance/ElementType.h"

namespace game {

// Calls into the scene that this static controller cannot make itself; empty until wired, and an
// empty hook is skipped.
struct GrinderControllerHooks {
    // The gem burst on the play field when a completion reward is paid (GameController.PlayGemExplosion).
    std::function<void()> playGemExplosion;
};

// Selection, upgrades and purchases of the grinder teeth element. Static; every change goes to the save
// record. All operations act on the selected teeth element unless an element is passed. Buying and
// upgrading check affordability and the maximum first and change nothing when either fails.
class GrinderController {
public:
    GrinderController() = delete;

    static GrinderControllerHooks& Hooks();

    // Cash >= the element's grinder unlock cost. False for a value outside the elements.
    static bool CanBuyElement(ElementType type);
    // Takes the unlock cost, unlocks the teeth element and fires GrinderElementPurchased. False (and no
    // change) when it is already unlocked, cannot be afforded or has no save entry. Does not select it.
    static bool BuyElement(ElementType type);
    // Selects the teeth of every grinder and fires GrinderElementChanged.
    static void SetElement(ElementType elementType);

    static bool CanUpgradeDamage();
    static bool CanUpgradeSpin();
    static bool CanUpgradeTeeth();
    // The level equals its maximum (exact comparison; levels are whole numbers).
    static bool IsDamageFinished();
    static bool IsSpinFinished();
    static bool IsTeethFinished();
    // Each fires GrinderUpgraded.
    static void UpgradeDamage();
    static void UpgradeSpin();
    static void UpgradeTeeth();

    // Not yet paid, and damage, spin and teeth all at their maximum.
    static bool CanGiveCompletionReward();
    // Pays the element's one-time gem reward and plays the gem burst; false when it cannot be given.
    static bool GiveCompletionReward();
};

}  // namespace game
