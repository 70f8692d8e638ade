#pragma once
// The shared behaviour of the six material and grinder option panels: the level line, the price on
// the buy button (or "Max"), and hold-to-repeat buying. A tap buys one level through the button's
// click; holding the button longer than `waitToLongPress` seconds adds one purchase about every
// BaseCalculations::GeneralLongPressCooldown seconds while it is held. Each concrete panel names the
// operations and texts of its upgrade.
//
// A tap on the price while it cannot be paid shakes the button and shows how much is missing (the
// button's ShortfallFeedback, when it has one); a hold does not.
//
// The panel attaches its click listener to `upgradeButton`, and itself as the button's pointer handler,
// when it is enabled, and removes both when it is disabled, so a pooled panel starts clean.
#include <functional>
#include <string>

#include "balance/BaseCalculations.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "progression/UpgradeOptionType.h"
#include "widgets/ShortfallFeedback.h"

namespace pw {
class Image;
class Label;
}  // namespace pw

namespace game {

class UpgradeOptionPrefab : public pw::Component, public pw::ButtonPointerHandler {
public:
    // How many levels a tap buys, chosen with the panels' switch and shared by every row of the
    // element panels and the general upgrades: one, ten (all ten paid at once, or nothing), or as
    // many as the wallet pays for now.
    enum class BuyAmount { One, Ten, Max };
    static BuyAmount& Amount();

    // The levels the next tap buys and their total price.
    struct Batch {
        int levels = 1;
        double price = 0.0;
    };
    // Most levels one "Max" tap buys: a wallet far beyond an upgrade without a practical maximum
    // stays a bounded sum per frame (a further tap buys on).
    static constexpr int kMaxBatchLevels = 1000;
    // The batch of a tap at `amount`: `priceOf(k)` is the price of the k-th level above the next one
    // (0: the next), `levelsLeft` the levels still to buy, `wallet` what the upgrade's currency holds.
    // Ten levels, or those left when fewer; Max as many as the wallet pays for, at least the next.
    static Batch PlanBatch(BuyAmount amount, double levelsLeft, double wallet,
                           const std::function<double(int)>& priceOf);
    Batch NextBatch() const;

    // ---- wired where the panel is laid out ----
    pw::Label* level = nullptr;  // "current / max"
    pw::Button* upgradeButton = nullptr;
    pw::Label* cost = nullptr;  // price of the next level, or "Max"
    // Optional: the button's background, recoloured so a player sees at once whether the price is
    // affordable.
    pw::Image* buttonBackground = nullptr;
    float waitToLongPress = 0.4f;  // seconds to hold before repeating starts

    pw::Color affordableColor = pw::Color::Hex(0x3FAE5A);
    pw::Color unaffordableColor = pw::Color::Hex(0x4A5060);
    pw::Color affordableCostColor = pw::Color::White();
    pw::Color unaffordableCostColor = pw::Color::Hex(0xFF9C9C);

    // ---- state ----
    pw::WaitForSeconds waitForSeconds{BaseCalculations::GeneralLongPressCooldown};
    float currentWaitToLongPress = 0.f;
    bool startLongPress = false;     // the pointer is down on the button
    bool isLongPressActive = false;  // a repeat step is running

    virtual UpgradeOptionType Type() const = 0;

    // Level line, value texts and price (or "Max").
    void UpdateText();
    // The upgrade operation (which refuses what cannot be afforded), then UpdateText.
    void Upgrade();
    // Starts a repeat step unless one is running.
    void LongPress();
    pw::Routine LongPressCoroutine();

    // The button hands these over before its own handling, interactable or not: a hold that starts
    // while the price cannot be paid yet buys as soon as it can.
    void OnPointerDown(const pw::PointerEventData& d) override;
    void OnPointerUp(const pw::PointerEventData& d) override;
    void OnPointerExit(const pw::PointerEventData& d) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    virtual bool IsDone() const = 0;
    virtual bool CanUpgrade() const = 0;
    virtual void UpgradeOperation() = 0;
    virtual double Price() const = 0;
    // Levels still to buy, and what each further level adds to the price (prices rise by the same
    // step from level to level).
    virtual double LevelsLeft() const = 0;
    virtual double PriceStep() const = 0;
    // Fills `level` and the panel's own value and per-level texts.
    virtual void FillLevelAndValues() = 0;

private:
    void ShowAffordability(bool done, bool affordable);
    void ShowShortfall();

    UnaffordableTap unaffordableTap_;
    Batch shownBatch_{0, 0.0};
    std::string batchText_;
};

}  // namespace game
