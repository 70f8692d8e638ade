#include "interface/NextUnlockRow.h"

#include <cmath>

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "interface/StatisticsPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "playfield/MaterialController.h"
#include "progression/GrinderController.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"
#include "widgets/TextController.h"

namespace game {

void PadlockIcon::Paint(pw::UiPainter& painter, const pw::PaintContext& ctx) {
    if (ctx.rect.w > 0.f && ctx.rect.h > 0.f) pw::PaintPadlock(painter, ctx.rect, ctx.Apply(color));
}

namespace {

constexpr float kDetailHeight = 26.f;  // the line under the name
constexpr float kDetailGap = 2.f;

}  // namespace

void NextUnlockRow::Awake() {
    if (!timeToAfford && !incomeLimit) AddDetailLine();
    if (panel) restHeight_ = panel->sizeDelta.y;
}

// The row grows by a line at its foot: the time on the left, the limit on the right, each in
// half the row's width (the labels shrink long texts rather than spill).
void NextUnlockRow::AddDetailLine() {
    pw::RectTransform* rt = row ? pw::RectTransform::Of(*row) : nullptr;
    if (!rt) return;
    const float top = rt->sizeDelta.y - 4.f;
    rt->sizeDelta.y += kDetailHeight + kDetailGap;
    shift += kDetailHeight + kDetailGap;
    using namespace style;
    pw::RectTransform* line = widgets::Row(*rt, "NextUnlockDetail", top, kDetailHeight, 14.f);
    pw::RectTransform* left = pw::ui::CreateRect(*line, "NextUnlockTime");
    left->Stretch(0.f, 0.f, 4.f, 0.f);
    left->SetAnchors({0.f, 0.f}, {0.5f, 1.f});
    timeToAfford = widgets::TextIn(*left, "", kCaptionFont, kTextDim, pw::TextAlignH::Left, false);
    pw::RectTransform* right = pw::ui::CreateRect(*line, "NextUnlockLimit");
    right->Stretch(4.f, 0.f, 0.f, 0.f);
    right->SetAnchors({0.5f, 0.f}, {1.f, 1.f});
    incomeLimit = widgets::TextIn(*right, "", kCaptionFont, kTextDim, pw::TextAlignH::Right, false);
}

std::string NextUnlockRow::TimeToAffordText(double price, double cash, double income) {
    if (cash >= price) return "Affordable now";
    if (!(income > 0.0) || !std::isfinite(income)) return "No income yet";
    return "Affordable in " + FormatPlayTime(std::ceil((price - cash) / income));
}

std::string NextUnlockRow::IncomeLimitText(bool toothDamage) {
    return toothDamage ? "Limit: tooth damage" : "Limit: field throughput";
}

bool NextUnlockRow::ToothDamageLimits() {
    const double damage =
        GrinderCalculations::ToothDamage() * static_cast<double>(pw::Time::fixedDeltaTime());
    if (!(damage > 0.0)) return true;
    const ElementType material = MaterialCalculations::ElementType();
    double wearing = 0.0, splitting = 0.0, pieces = 1.0;
    // A block breaks into three of the next size down; a piece splits on the contact that takes
    // its health below 0, after floor(health / damage) contacts that only wear it down.
    for (int size = static_cast<int>(MaterialSize::Size5); size >= static_cast<int>(MaterialSize::Size1);
         --size) {
        const double health =
            MaterialCalculations::GetMaterialHealth(material, static_cast<MaterialSize>(size));
        wearing += pieces * std::floor(health / damage);
        splitting += pieces;
        pieces *= 3.0;
    }
    return wearing > splitting;
}

void NextUnlockRow::SetShown(bool shown) {
    // The rows move by a relative step, so a repeated call must do nothing or they would drift:
    // with a shift of 92 a row at 126 goes to 218 and back. The panel is sized from restHeight_
    // instead.
    if (shown == shown_) return;
    shown_ = shown;
    const float by = shown ? shift : -shift;
    for (pw::RectTransform* rt : belowRows)
        if (rt) rt->anchoredPosition.y += by;
    if (panel) panel->sizeDelta.y = restHeight_ + (shown ? shift : 0.f);
    if (row) row->SetActive(shown);
}

void NextUnlockRow::Refresh() {
    const bool covered = buyPanel && buyPanel->activeSelf();
    next_ = covered || !guidance::AllUpgradesMaxed(role) ? std::nullopt : guidance::NextToUnlock(role);
    SetShown(next_.has_value());
    if (!next_) return;
    if (swatch) swatch->color = ElementHelper::GetElementColor(next_->element);
    if (elementName) elementName->SetText(ElementHelper::String(next_->element));
    if (price) {
        price->SetText(TextController::GetCurrentCash(next_->price));
        price->SetColor(next_->affordable ? affordableCostColor : unaffordableCostColor);
    }
    if (buttonBackground) buttonBackground->color = next_->affordable ? affordableColor : unaffordableColor;
    if (timeToAfford)
        timeToAfford->SetText(
            TimeToAffordText(next_->price, SaveGameController::GetCurrentCash(), OnlineIncome()));
    if (incomeLimit) incomeLimit->SetText(IncomeLimitText(ToothDamageLimits()));
    if (unlockButton) unlockButton->setInteractable(next_->affordable);
}

void NextUnlockRow::Unlock() {
    // The save is read again first, so the purchase rests on the present cash and not on the last
    // frame's.
    Refresh();
    if (!next_ || !next_->affordable) return;
    const ElementType element = next_->element;
    const bool bought = role == UnlockRole::Material ? MaterialController::BuyElement(element)
                                                     : GrinderController::BuyElement(element);
    if (bought && onUnlocked) onUnlocked(element);
    Refresh();
}

void NextUnlockRow::OnPointerDown(const pw::PointerEventData&) {
    tap_.Down(unlockButton);
}

void NextUnlockRow::OnPointerUp(const pw::PointerEventData& d) {
    if (!tap_.Up(unlockButton, d) || !next_) return;
    auto* feedback = unlockButton->gameObject().GetComponent<ShortfallFeedback>();
    const double missing = next_->price - SaveGameController::GetCurrentCash();
    // With a price of 500 and 350 in cash this shows 150; if enough cash arrived during the press,
    // nothing is shown.
    if (feedback && missing > 0.0) feedback->Show(TextController::GetCurrentCash(missing));
}

// Listeners live while the panel is shown, as the option rows' do.
void NextUnlockRow::OnEnable() {
    if (unlockButton) {
        // Clearing first keeps a second enable from adding a second listener, which would run
        // Unlock twice for one tap.
        unlockButton->onClick.RemoveAllListeners();
        unlockButton->onClick.AddListener([this] { Unlock(); });
        unlockButton->pointerHandler = this;
    }
}

void NextUnlockRow::Update() {
    Refresh();
}

void NextUnlockRow::OnDisable() {
    if (unlockButton) {
        unlockButton->onClick.RemoveAllListeners();
        if (unlockButton->pointerHandler == this) unlockButton->pointerHandler = nullptr;
    }
}

}  // namespace game
