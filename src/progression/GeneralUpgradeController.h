#pragma once
// Buying the game-wide upgrades (gems or cash, one level or several at once) and the two chance rolls
// of the spawner. The buying operations and the rolls are static and need no scene; the component
// itself publishes Instance and hosts the offline-earnings side, which its own subsystem plugs in
// through OfflineEarningsHooks.
#include <chrono>
#include <functional>

#include "balance/GeneralUpgradeType.h"
#include "platform/engine/Component.h"

namespace pw {
struct PoolTemplate;
}  // namespace pw

namespace game {

// One furnace's side of its general upgrade (IncreaseMaterialFurnanceValue, IncreaseGrinderFurnanceValue):
// the furnace subsystem installs it when it comes up. The saved level itself is raised here. While
// the source is incomplete the upgrade is not for sale: never affordable, no more levels, price 0.
struct FurnanceUpgradeSource {
    std::function<float()> generalUpgradeMaxLevel;                  // GeneralUpgradeMaxLevel
    std::function<double(float level)> getCostForCurrentPlusLevel;  // gems; level 0 is the next one
    std::function<float()> generalUpgradeAppliedValue;              // bonus share at the current level
    std::function<float()> generalUpgradeAppliedValueNextLevel;     // the same one level higher
    std::function<void()> calculateEffect;                          // recompute after a purchase

    bool ForSale() const { return generalUpgradeMaxLevel && getCostForCurrentPlusLevel; }
};

// The offline-earnings side of the controller, set by that subsystem; each hook stands for the
// operation of the same name. Empty hooks are skipped and read as nothing earned.
struct OfflineEarningsHooks {
    std::function<void()> showOfflinePrefab;
    std::function<void()> addOfflineEarnings;
    std::function<std::chrono::duration<double>()> getOfflineTime;  // time since the last save
    std::function<double()> getOfflineMaterialsEarnings;            // blocks crushed while away
    std::function<double()> getOfflineCashEarnings;
    std::function<double()> getOfflineGems;
    std::function<void(float deltaTime)> update;  // per-frame income while playing
    // Whether the player is past the main tutorial (its record's MainTutorialDone), installed by the
    // tutorial. While the game has no tutorial this is empty and every player counts as past it, so
    // the welcome-back panel is not held back for a tutorial that can never be finished.
    std::function<bool()> mainTutorialDone;
};

class GeneralUpgradeController : public pw::Component {
public:
    // Set when the controller is created, cleared when it is destroyed.
    static inline GeneralUpgradeController* Instance = nullptr;

    // Template of the welcome-back panel, wired in the scene; used by the offline side.
    const pw::PoolTemplate* welcomeBackPrefab = nullptr;

    // ---- Buying (static) ----
    // Every operation reads the type's row of GeneralUpgradeTable (currency, saved level, maximum,
    // price curve, furnace source). Types without calculations (IncreaseOfflineCash,
    // DescreaseOverDriveCooldown, IncreaseOverDriveDamageMult) and values outside the enumeration are never
    // affordable, never have more levels and cost 0.

    static bool CanAffordGemCost(double gemCost);
    static bool CanAffordCashCost(double cashCost);
    // The next level's price is affordable in the type's currency.
    static bool CanAffordGeneralUpgrade(GeneralUpgradeType t);
    // Level + plusLevel is still below the type's maximum.
    static bool HasMoreLevels(GeneralUpgradeType t, float plusLevel);
    // Levels still to buy (0 when not for sale; a double's range for no practical maximum).
    static double LevelsLeft(GeneralUpgradeType t);
    // The type has a row and, for a furnace upgrade, its source is installed.
    static bool ForSale(GeneralUpgradeType t);
    // The type's highest level (its table row's, a furnace's from its source); 0 when not for sale.
    static double MaxLevel(GeneralUpgradeType t);
    // The type's saved level in the live record; 0 without a record or a row.
    static float Level(GeneralUpgradeType t);
    // Whether the type is priced in cash (else in gems), and what the wallet holds of that currency.
    static bool PaidInCash(GeneralUpgradeType t);
    static double Funds(GeneralUpgradeType t);
    // Price of the level `level` steps above the next one (0: the next level).
    static double GetCostForCurrentPlusLevel(GeneralUpgradeType t, float level);
    // Buys one level; false and no change when it cannot be afforded or the maximum is reached.
    static bool UpgradeGeneralOption(GeneralUpgradeType t);
    // Buys level + 1 levels for their summed price, all or nothing. `level` must be a whole number >= 0
    // and the last level bought must still be below the maximum.
    static bool UpgradeGeneralOption(GeneralUpgradeType t, float level);

    // True when the gem-chance (bomb-chance) effect in percent exceeds a whole number drawn uniformly
    // from 0 to 99 with pw::Random.
    static bool RollForGem();
    static bool RollForBomb();

    // Where the two furnace upgrades get their maximum, prices and effect; see FurnanceUpgradeSource.
    static FurnanceUpgradeSource& MaterialFurnanceUpgrade();
    static FurnanceUpgradeSource& GrinderFurnanceUpgrade();

    // ---- Offline earnings (forwarded to OfflineEarningsHooks) ----
    static OfflineEarningsHooks& OfflineHooks();
    static void ShowOfflinePrefab();
    static void AddOfflineEarnings();
    static std::chrono::duration<double> GetOfflineTime();  // zero while unset
    static double GetOfflineMaterialsEarnings();            // 0 while unset
    static double GetOfflineCashEarnings();
    static double GetOfflineGems();

    void Awake() override;
    // Pays what was earned while away: with the panel once the main tutorial is done, silently before.
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
