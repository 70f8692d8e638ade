#include "progression/GeneralUpgradeOptionPrefab.h"

#include <array>
#include <cstddef>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "progression/GeneralUpgradeController.h"
#include "widgets/TextController.h"

namespace game {
namespace {

// The effect text of each type's row, indexed by the type; nullptr for the types without calculations.
using Description = const std::string& (*)();
constexpr std::array<Description, kGeneralUpgradeTypeCount> kDescriptions = {
    nullptr,                                           // IncreaseOfflineCash
    TextController::GetIncreaseBombSpawnChance,        // IncreaseBombChance
    TextController::GetIncreaseGemSpawnChance,         // IncreaseGemChance
    nullptr,                                           // DescreaseOverDriveCooldown
    nullptr,                                           // IncreaseOverDriveDamageMult
    TextController::GetTeethDamage,                    // IncreaseTeethDamage
    TextController::GetMaterialValue,                  // IncreaseMaterialValue
    TextController::GetTeethGemDamage,                 // IncreaseTeethDamageGemCost
    TextController::GetIncreaseMaterialFurnanceValue,  // IncreaseMaterialFurnanceValue
    TextController::GetIncreaseGrinderFurnanceValue,   // IncreaseGrinderFurnanceValue
    TextController::GetOfflineGems,                    // IncreaseOfflineGems
};

}  // namespace

// One sink shared by every row, created on the first call. The reference is mutable, so assigning
// to it installs the sink.
GeneralUpgradeOptionPrefab::FloatingTextSink& GeneralUpgradeOptionPrefab::FloatingTexts() {
    static FloatingTextSink sink;
    return sink;
}

void GeneralUpgradeOptionPrefab::SetPriceGems(double gems, bool showMax) {
    if (!price) return;
    if (showMax)
        price->SetText(TextController::max);
    else
        price->SetText(TextController::GetCurrentGem(gems));
}

void GeneralUpgradeOptionPrefab::SetSlider(float maxValue, float value) {
    if (!levelSlider) return;
    levelSlider->SetRange(0.f, maxValue);
    levelSlider->SetValueWithoutNotify(value);
}

void GeneralUpgradeOptionPrefab::Setup() {
    const GeneralUpgradeType t = generalUpgradeType;
    if (HasGeneralUpgradeCalculations(t)) {  // the others have nothing to show
        if (description) description->SetText(kDescriptions[static_cast<std::size_t>(t)]());
        const double cost = GeneralUpgradeController::GetCostForCurrentPlusLevel(t, 0.f);
        if (GeneralUpgradeController::PaidInCash(t)) {
            // Without a practical maximum: no level bar, and never "Max".
            if (price) price->SetText(TextController::GetCurrentCash(cost));
        } else {
            if (GeneralUpgradeController::ForSale(t))
                SetSlider(static_cast<float>(GeneralUpgradeController::MaxLevel(t)),
                          GeneralUpgradeController::Level(t));
            // The gem tooth-damage row keeps its price at its top level; the per-frame update shows "Max".
            const bool showMax = t != GeneralUpgradeType::IncreaseTeethDamageGemCost &&
                                 !GeneralUpgradeController::HasMoreLevels(t, 0.f);
            SetPriceGems(cost, showMax);
        }
    }
    shownBatch_ = NextBatch();
    if (!price || shownBatch_.levels <= 1 || !GeneralUpgradeController::HasMoreLevels(t, 0.f)) return;
    // The count on a line of its own: "×1000" beside the widest price would not fit the button.
    batchText_.assign("\xC3\x97").append(std::to_string(shownBatch_.levels)).append("\n");
    batchText_.append(GeneralUpgradeController::PaidInCash(t)
                          ? TextController::GetCurrentCash(shownBatch_.price)
                          : TextController::GetCurrentGem(shownBatch_.price));
    price->SetText(batchText_);
}

UpgradeOptionPrefab::Batch GeneralUpgradeOptionPrefab::NextBatch() const {
    const GeneralUpgradeType t = generalUpgradeType;
    const BatchKey key{UpgradeOptionPrefab::Amount(), GeneralUpgradeController::LevelsLeft(t),
                       GeneralUpgradeController::Funds(t)};
    if (key == batchKey_) return batch_;
    batchKey_ = key;
    batch_ = UpgradeOptionPrefab::PlanBatch(key.amount, key.levelsLeft, key.funds, [t](int k) {
        return GeneralUpgradeController::GetCostForCurrentPlusLevel(t, static_cast<float>(k));
    });
    return batch_;
}

void GeneralUpgradeOptionPrefab::CountPurchase(double levels, bool show) {
    pressLevels += levels;
    FloatingTextSink& sink = FloatingTexts();
    if (!show || !sink) return;
    // Over the price button, rising from its middle to its top edge: the count stays on its own
    // row and never covers the price of the row above.
    pw::Vec2 at{0.f, 0.f};
    float maxRise = 0.f;
    const pw::RectTransform* rt = upgradeButton ? upgradeButton->rectTransform() : nullptr;
    if (!rt) rt = gameObject().GetComponent<pw::RectTransform>();
    if (rt) {
        const pw::Rect r = rt->GetWorldRect();
        at = r.center();
        maxRise = r.h * 0.5f;
    }
    pressText = sink(pressText, TextController::GetGeneralUpgradePurchase(pressLevels), at, maxRise);
}

void GeneralUpgradeOptionPrefab::EndPressCount() {
    pressLevels = 0.0;
    pressText = 0;
}

void GeneralUpgradeOptionPrefab::UpgradeOption() {
    const UpgradeOptionPrefab::Batch b = NextBatch();
    // A batch is bought whole or not at all.
    const bool bought = b.levels > 1 ? GeneralUpgradeController::UpgradeGeneralOption(
                                           generalUpgradeType, static_cast<float>(b.levels - 1))
                                     : GeneralUpgradeController::UpgradeGeneralOption(generalUpgradeType);
    if (bought) CountPurchase(static_cast<double>(b.levels), true);
    Setup();
}

bool GeneralUpgradeOptionPrefab::UpgradeMultOption(float level) {
    const bool bought = GeneralUpgradeController::UpgradeGeneralOption(generalUpgradeType, level);
    Setup();
    return bought;
}

void GeneralUpgradeOptionPrefab::LongPress() {
    if (!isLongPressActive) StartCoroutine(LongPressCoroutine());
}

pw::Routine GeneralUpgradeOptionPrefab::LongPressCoroutine() {
    isLongPressActive = true;
    // Each step uses up one frame's time, whether it buys or is refused. With a budget of 1 and
    // frames of 0.25 s, four steps reach exactly 0 and still buy singly; the fifth goes negative
    // and starts the multi-level purchases.
    longPressTimeSpeedUp -= pw::Time::deltaTime();
    if (longPressTimeSpeedUp >= 0.f) {
        UpgradeOption();
        // The flag stays set through the wait, which is what spaces the single purchases: Update
        // starts no new step until it clears.
        co_await waitForSeconds;
        isLongPressActive = false;
        co_return;
    }
    if (UpgradeMultOption(multBuyAmount)) {
        // Must run before the increment below: at multBuyAmount 2 the purchase was 3 levels, and
        // the next step asks for 4.
        CountPurchase(static_cast<double>(multBuyAmount) + 1.0, !skipFloatText);
        skipFloatText = false;
        multBuyAmount += 1.f;
    } else {
        multBuyAmount = 0.f;
    }
    co_await waitForEndOfFrame;
    isLongPressActive = false;
}

void GeneralUpgradeOptionPrefab::OnPointerDown(const pw::PointerEventData&) {
    startLongPress = true;
    EndPressCount();  // a new press starts its own text
    if (GeneralUpgradeController::HasMoreLevels(generalUpgradeType, 0.f))
        unaffordableTap_.Down(upgradeButton);
    else
        unaffordableTap_.Cancel();
}

void GeneralUpgradeOptionPrefab::ShowShortfall() {
    auto* feedback = upgradeButton ? upgradeButton->gameObject().GetComponent<ShortfallFeedback>() : nullptr;
    if (!feedback || !GeneralUpgradeController::HasMoreLevels(generalUpgradeType, 0.f)) return;
    const bool cash = GeneralUpgradeController::PaidInCash(generalUpgradeType);
    const double missing = NextBatch().price - GeneralUpgradeController::Funds(generalUpgradeType);
    if (missing <= 0.0) return;
    feedback->Show(cash ? TextController::GetCurrentCash(missing) : TextController::GetCurrentGem(missing));
}

void GeneralUpgradeOptionPrefab::OnPointerUp(const pw::PointerEventData& d) {
    // Released before the hold delay ran out: a tap, not a hold waiting for the money.
    if (unaffordableTap_.Up(upgradeButton, d) && currentWaitToLongPress > 0.f) ShowShortfall();
    startLongPress = false;
    multBuyAmount = 0.f;
    currentWaitToLongPress = waitToLongPress;
    longPressTimeSpeedUp = currentWaitToSpeedUp;
}

void GeneralUpgradeOptionPrefab::OnPointerExit(const pw::PointerEventData& d) {
    OnPointerUp(d);
    // The exit comes after the up and the click of a release over the button, so that click's level
    // joins the count; after the exit the next purchase (a key press, a new tap) shows its own text.
    EndPressCount();
}

void GeneralUpgradeOptionPrefab::OnEnable() {
    Setup();
    // A row disabled in the middle of a hold lost its routine with it; a reused row starts idle.
    isLongPressActive = false;
    startLongPress = false;
    multBuyAmount = 0.f;
    currentWaitToLongPress = waitToLongPress;
    longPressTimeSpeedUp = currentWaitToSpeedUp;
    EndPressCount();
    if (upgradeButton) {
        // The listener captures this row and OnDisable removes it; without that pairing every
        // reuse would add another purchase per click.
        upgradeButton->onClick.AddListener([this] { UpgradeOption(); });
        upgradeButton->pointerHandler = this;
    }
}

void GeneralUpgradeOptionPrefab::OnDisable() {
    if (upgradeButton) {
        upgradeButton->RemoveAllListeners();
        // Cleared only while it still points here, so a handler set by someone else stays.
        if (upgradeButton->pointerHandler == this) upgradeButton->pointerHandler = nullptr;
    }
    isLongPressActive = false;
    startLongPress = false;
}

void GeneralUpgradeOptionPrefab::Update() {
    const GeneralUpgradeType t = generalUpgradeType;
    if (!GeneralUpgradeController::HasMoreLevels(t, 0.f)) {
        if (upgradeButton) upgradeButton->setInteractable(false);
        if (price) {
            price->SetText(TextController::max);
            price->SetColor(affordableCostColor);
        }
        if (buttonBackground) buttonBackground->color = unaffordableColor;
        return;
    }
    const UpgradeOptionPrefab::Batch batch = NextBatch();
    // The switch or the wallet changed what a tap buys: the price follows at once.
    if (batch.levels != shownBatch_.levels || batch.price != shownBatch_.price) Setup();
    const bool affordable = batch.levels <= 1 ? GeneralUpgradeController::CanAffordGeneralUpgrade(t)
                                              : GeneralUpgradeController::Funds(t) >= batch.price;
    if (upgradeButton) upgradeButton->setInteractable(affordable);
    if (buttonBackground) buttonBackground->color = affordable ? affordableColor : unaffordableColor;
    if (price) price->SetColor(affordable ? affordableCostColor : unaffordableCostColor);

    if (!startLongPress) return;
    if (currentWaitToLongPress > 0.f) currentWaitToLongPress -= pw::Time::deltaTime();
    if (currentWaitToLongPress <= 0.f && !isLongPressActive) LongPress();
}

}  // namespace game
