#pragma once
// One row of the general upgrades screen: the effect text of its upgrade (current -> next level), a
// level bar, and a buy button with the next price (or "Max").
//
// Holding the button repeats purchases: after the hold delay `waitToLongPress` it buys one level per
// step, a step lasting BaseCalculations::LongPressCooldown seconds; once the steps have used up the
// speed-up budget `currentWaitToSpeedUp` (only the frame time of each step counts, not its wait) it
// buys 1, 2, 3 ... levels in successive frames, starting again at 1 after a refused purchase. Releasing
// or leaving the button resets the delay, the budget and the multi-buy count.
//
// A tap buys what the buy-amount switch of the upgrade panels asks for (UpgradeOptionPrefab::Amount):
// one level, ten (or those left; paid whole or not at all) or as many as the upgrade's currency pays
// for, and the price shows that batch (under "×10"). A hold repeats that purchase until its
// speed-up phase.
//
// A tap on the price while it cannot be paid shakes the button and shows how much is missing, in the
// upgrade's currency (the button's ShortfallFeedback, when it has one).
//
// A purchase shows a floating "+ n" rising from the price button. The levels of one press (the hold's
// purchases and the click of its release) go into one text that counts them up, so a hold that buys
// dozens of levels a second stays readable.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "balance/BaseCalculations.h"
#include "balance/GeneralUpgradeType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "progression/UpgradeOptionPrefab.h"
#include "widgets/ShortfallFeedback.h"

namespace pw {
class Image;
class Label;
class Slider;
}  // namespace pw

namespace game {

class GeneralUpgradeOptionPrefab : public pw::Component, public pw::ButtonPointerHandler {
public:
    // Where purchase texts appear: shows the text at a point in canvas pixels, rising at most
    // `maxRise` canvas pixels, in the text `reuse` names while that one is still showing, else in a
    // new one, and names the text it used (0: none). The interface installs one; while unset,
    // nothing is shown.
    using FloatingTextSink = std::function<std::uint32_t(std::uint32_t reuse, std::string_view text,
                                                         pw::Vec2 canvasPoint, float maxRise)>;
    static FloatingTextSink& FloatingTexts();

    // ---- wired where the screen is laid out ----
    pw::Label* description = nullptr;
    pw::Label* price = nullptr;
    pw::Button* upgradeButton = nullptr;
    pw::Image* buttonBackground = nullptr;  // optional, recoloured by affordability
    pw::Slider* levelSlider = nullptr;
    GeneralUpgradeType generalUpgradeType = GeneralUpgradeType::IncreaseBombChance;
    float waitToLongPress = 0.4f;
    float currentWaitToSpeedUp = 1.f;  // speed-up budget in seconds
    bool skipFloatText = false;        // the next multi-level purchase shows no text (then cleared)

    pw::Color affordableColor = pw::Color::Hex(0x3FAE5A);
    pw::Color unaffordableColor = pw::Color::Hex(0x4A5060);
    pw::Color affordableCostColor = pw::Color::White();
    pw::Color unaffordableCostColor = pw::Color::Hex(0xFF9C9C);

    // ---- state ----
    bool isLongPressActive = false;
    bool startLongPress = false;
    float currentWaitToLongPress = 0.f;
    float longPressTimeSpeedUp = 0.f;
    pw::WaitForSeconds waitForSeconds{BaseCalculations::LongPressCooldown};
    pw::WaitForEndOfFrame waitForEndOfFrame{};
    float multBuyAmount = 0.f;  // speed-up phase: levels bought per step, minus one

    // Fills the description, the level bar and the price for the row's type.
    void Setup();
    // The levels a tap buys now and their price in the upgrade's currency.
    UpgradeOptionPrefab::Batch NextBatch() const;
    // Buys what a tap buys (with its floating text), then Setup.
    void UpgradeOption();
    // Buys level + 1 levels at once, then Setup; the purchase result.
    bool UpgradeMultOption(float level);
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

    // Levels bought since the pointer went down, shown by the text `pressText`.
    double pressLevels = 0.0;
    std::uint32_t pressText = 0;

private:
    // Adds `levels` to the press's count and, with `show`, puts the count up at the price button.
    void CountPurchase(double levels, bool show);
    void EndPressCount();
    void SetPriceGems(double gems, bool showMax);
    void SetSlider(float maxValue, float value);
    void ShowShortfall();

    UnaffordableTap unaffordableTap_;
    UpgradeOptionPrefab::Batch shownBatch_{0, 0.0};  // the batch the price shows
    std::string batchText_;
    // The last batch worked out and what it was worked out for: a "Max" sum is redone only when
    // the switch, the level or the wallet changed.
    struct BatchKey {
        UpgradeOptionPrefab::BuyAmount amount;
        double levelsLeft, funds;
        bool operator==(const BatchKey&) const = default;
    };
    mutable BatchKey batchKey_{UpgradeOptionPrefab::BuyAmount::One, -1.0, -1.0};
    mutable UpgradeOptionPrefab::Batch batch_;
};

}  // namespace game
