#pragma once
// The scene's maker of material bodies and the owner of the selected material element's upgrades.
//
// The class has two halves, defined in two places:
//   - the spawning side (templates, body registry, splitting, clearing the field, the cash-per-second
//     window): instance members, defined in playfield/MaterialController.cpp;
//   - the selection, upgrade and purchase side: static members that change only the save record,
//     defined in progression/MaterialControllerUpgrades.cpp. They need no scene and no instance.
// Constructing a MaterialController needs the spawning side's definitions; calling the static side
// does not.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "balance/ElementType.h"
#include "balance/MaterialSize.h"
#include "core/AverageEarnings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class GameObject;
struct PoolTemplate;
}  // namespace pw

namespace game {

class MaterialPrefab;
class GemMaterialPrefab;

class MaterialController : public pw::Component {
public:
    // Set when the controller is created, cleared when it is destroyed.
    static inline MaterialController* Instance = nullptr;

    // Seconds of one-second cash totals kept for the average shown in the footer.
    static constexpr std::int32_t kAverageEarningsSeconds = 60;
    // Buckets reserved for the body registry up front; it grows with the pool and never shrinks.
    static constexpr std::size_t kInstantiatedObjectCapacity = 50;

    // ---- Templates, one per size, wired where the scene is laid out ----
    const pw::PoolTemplate* Size5Material = nullptr;
    const pw::PoolTemplate* Size4Material = nullptr;
    const pw::PoolTemplate* Size3Material = nullptr;
    const pw::PoolTemplate* Size2Material = nullptr;
    const pw::PoolTemplate* Size1Material = nullptr;
    const pw::PoolTemplate* SizeSmallestMaterial = nullptr;
    // Gem pieces exist only in these four sizes.
    const pw::PoolTemplate* GemSize3Material = nullptr;
    const pw::PoolTemplate* GemSize2Material = nullptr;
    const pw::PoolTemplate* GemSize1Material = nullptr;
    const pw::PoolTemplate* GemSizeSmallestMaterial = nullptr;

    // What became of the pieces (blocks and gem pieces) taken from the pool since the scene
    // was built. Every piece taken is still out, or was collected, split, cleared or lost.
    struct PieceTally {
        std::int64_t taken = 0;
        std::int64_t collected = 0;  // reached the collector
        std::int64_t split = 0;      // worn out by the teeth or hit by a blast: three smaller pieces
        std::int64_t cleared = 0;    // returned by ClearMaterials
        std::int64_t lost = 0;       // fell out of the field; returned by the safety net
    };

    // ---- Spawning state ----
    // Every material body this controller has registered, keyed by its object's instance id. Pooled
    // bodies keep their id, so entries stay valid across reuse and are never removed.
    std::unordered_map<int, MaterialPrefab*> instantiatedObject;
    MaterialPrefab* materialPrefab = nullptr;  // the piece created last by a split
    double cashEarnedInOneSecond = 0;          // cash paid out in the current one-second window
    float secondCountdown = 1.f;               // seconds left in that window
    AverageEarnings averageMaterialEarnings;   // the last kAverageEarningsSeconds totals
    PieceTally pieces;
    // Contacts begun between a piece and a tooth: with the tally above, what tells a working
    // field from a jammed one (SpawnController).
    std::int64_t toothContacts = 0;
    std::int64_t lostBombs = 0;  // bombs returned by the safety net

    // ---- Spawning side (playfield/MaterialController.cpp) ----

    // Template of a material body of `size`; SizeSmallestMaterial for any value outside the sizes.
    const pw::PoolTemplate* GetMaterialSize(MaterialSize size) const;
    // Template of a gem piece of `size`: GemSize3..GemSizeSmallest; GemSizeSmallestMaterial otherwise.
    const pw::PoolTemplate* GetGemMaterialSize(MaterialSize size) const;

    // Replaces the broken body `original` by three bodies of `size`, or (a Size3 split and a successful
    // gem roll) by three gem pieces.
    void SpawnMaterial(MaterialPrefab* original, MaterialSize size);
    // Three gem pieces around `position`, `scale` apart; the break effect plays at `localPosition`.
    void SpawnGemMaterial(pw::Vec2 position, pw::Vec2 localPosition, float scale, MaterialSize size,
                          float gemValue);
    // Splits the broken gem piece `original` into three gem pieces of `size` worth `gemValue` each.
    void SpawnGemMaterial(GemMaterialPrefab* original, MaterialSize size, float gemValue);
    // Registers a body under its object's instance id; a known id is left as it is.
    void AddMaterialToList(MaterialPrefab* material);
    // The registered body of that instance id; nullptr when there is none.
    MaterialPrefab* GetSpawnedMaterial(int id) const;
    // Returns every active registered body larger than SizeSmallest to the pool: no payout, no effect.
    void ClearMaterials();
    // Listener of MaterialElementChanged: ClearMaterials() when the player's clear-on-change setting is on.
    void ClearMaterialsIfSelected();
    // Pays out a body that reached the collector and counts it towards the current second.
    void AddCashFromMaterial(double amount);
    // The safety net of the closed field, called by every body each physics step: a body at
    // `position` that is far below the collector (field::IsFarOutsideField) goes back to the
    // pool without payout and counts as lost; the first one of the scene is logged. True when
    // the body was returned.
    static bool ReturnIfLost(pw::GameObject& body, pw::Vec2 position, bool isPiece);
    // Average cash per second over the window (0 before the first full second).
    double GetAverageEarnings() { return averageMaterialEarnings.GetAverage(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Selection, upgrades and purchases (progression/MaterialControllerUpgrades.cpp) ----
    // All act on the selected material element unless an element is passed. Buying and upgrading
    // check affordability and the maximum first and change nothing when either fails.

    // Cash >= the element's unlock cost. False for a value outside the elements.
    static bool CanBuyElement(ElementType type);
    // Takes the unlock cost, unlocks the element and fires MaterialElementPurchased. False (and no
    // change) when it is already unlocked, cannot be afforded or has no save entry. Does not select it.
    static bool BuyElement(ElementType type);
    // Selects the spawned material and fires MaterialElementChanged.
    static void SetElement(ElementType elementType);

    static bool CanUpgradeCashValue();
    static bool CanUpgradeSpawnSpeed();
    static bool CanUpgradeGravity();
    // The level equals its maximum (exact comparison; levels are whole numbers).
    static bool IsCashValueDone();
    static bool IsSpawnSpeedDone();
    static bool IsGravityDone();
    // Each fires MaterialUpgraded; the spawn-time upgrade then also fires MaterialSpawnSpeedUpgraded.
    static void UpgradeCashValue();
    static void UpgradeSpawnSpeed();
    static void UpgradeGravity();
};

}  // namespace game
