#include "interface/UnlockNotice.h"

#include <cmath>
#include <optional>

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "progression/GrinderController.h"
#include "widgets/AdaptiveLayout.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {
namespace {

std::string Num(double v) {
    return NumberCache::GetTwoDecimalNumberFormat(v);
}

// Pieces of the old material still on the field.
std::int64_t PiecesOut() {
    const MaterialController* m = MaterialController::Instance;
    if (!m) return 0;
    const auto& t = m->pieces;
    return t.taken - t.collected - t.split - t.cleared - t.lost;
}

double DamagePerSecond() {
    return GameController::Instance ? GameController::Instance->GetAverageDamage() : 0.0;
}

}  // namespace

std::string UnlockNotice::MaterialText(ElementType before, ElementType now, double damagePerSecond,
                                       const char* other) {
    const std::string was = std::string(" (") + other + " ";
    const double health = MaterialCalculations::GetMaterialHealth(now, MaterialSize::Size5);
    const double healthBefore = MaterialCalculations::GetMaterialHealth(before, MaterialSize::Size5);
    std::string text = "Block health " + Num(health) + was + Num(healthBefore) + "), <sprite=0> " +
                       Num(MaterialCalculations::GetCashValue(now)) + " a piece" + was +
                       Num(MaterialCalculations::GetCashValue(before)) + ").";
    if (damagePerSecond > 0.0) {
        const double seconds = health / damagePerSecond;
        text += seconds > kTooHardSeconds
                    ? " Too hard for your teeth for now."
                    : " About " + std::to_string(static_cast<long>(std::ceil(seconds))) +
                          " s a block with your teeth.";
    }
    return text;
}

std::string UnlockNotice::TeethText(double damageBefore, double damageNow, const char* other) {
    return "Damage " + Num(damageNow) + " per second of contact (" + other + " " + Num(damageBefore) + ").";
}

std::string UnlockNotice::MaterialPreview(ElementType candidate) {
    return MaterialText(SaveGameController::GetSelectedMaterialType(), candidate, DamagePerSecond(), "now");
}

// New teeth start at damage level 0.
std::string UnlockNotice::TeethPreview(ElementType candidate) {
    const std::optional<double> damage = GrinderCalculations::ToothDamageOf(candidate, 0.f);
    if (!damage) return {};
    return TeethText(GrinderCalculations::ToothDamage(), *damage, "now");
}

void UnlockNotice::Awake() {
    Instance = this;
}

void UnlockNotice::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UnlockNotice::OnEnable() {
    EventsController::SubscribeMaterialElementPurchased(this, &UnlockNotice::MaterialPurchased);
    EventsController::SubscribeMaterialElementChanged(this, &UnlockNotice::MaterialChanged);
    EventsController::SubscribeGrinderElementPurchased(this, &UnlockNotice::GrinderPurchased);
    EventsController::SubscribeGrinderElementChanged(this, &UnlockNotice::GrinderChanged);
    if (switchBack) switchBack->onClick.AddListener([this] { SwitchBack(); });
    if (clearField) clearField->onClick.AddListener([this] { ClearTheField(); });
    if (close) close->onClick.AddListener([this] { Hide(); });
    Hide();
}

void UnlockNotice::OnDisable() {
    EventsController::UnsubscribeMaterialElementPurchased(this, &UnlockNotice::MaterialPurchased);
    EventsController::UnsubscribeMaterialElementChanged(this, &UnlockNotice::MaterialChanged);
    EventsController::UnsubscribeGrinderElementPurchased(this, &UnlockNotice::GrinderPurchased);
    EventsController::UnsubscribeGrinderElementChanged(this, &UnlockNotice::GrinderChanged);
    for (pw::Button* b : {switchBack, clearField, close})
        if (b) b->onClick.RemoveAllListeners();
}

bool UnlockNotice::IsShown() const {
    return box && box->activeSelf();
}

void UnlockNotice::Hide() {
    if (box) box->SetActive(false);
    shownFor_ = -1.f;
}

// A purchase is followed by the change to the bought element: what was used before is noted here.
void UnlockNotice::MaterialPurchased() {
    pending_ = Pending::Material;
    previous_ = SaveGameController::GetSelectedMaterialType();
}

void UnlockNotice::GrinderPurchased() {
    pending_ = Pending::Grinder;
    previous_ = SaveGameController::GetSelctedTeethType();
    damageBefore_ = GrinderCalculations::ToothDamage();
}

void UnlockNotice::MaterialChanged() {
    if (pending_ != Pending::Material) return;
    pending_ = Pending::None;
    const ElementType now = SaveGameController::GetSelectedMaterialType();
    if (now == previous_) return;
    const bool crowded = PiecesOut() > 0 && !SaveGameController::GetClearMaterialsOnChange();
    Show(true, "<b>" + std::string(ElementHelper::String(now)) + "</b> is now your material",
         MaterialText(previous_, now, DamagePerSecond()), crowded);
}

void UnlockNotice::GrinderChanged() {
    if (pending_ != Pending::Grinder) return;
    pending_ = Pending::None;
    const ElementType now = SaveGameController::GetSelctedTeethType();
    if (now == previous_) return;
    Show(false, "<b>" + std::string(ElementHelper::String(now)) + "</b> teeth fitted",
         TeethText(damageBefore_, GrinderCalculations::ToothDamage()), false);
}

void UnlockNotice::Show(bool material, const std::string& heading, const std::string& text, bool offerClear) {
    materialShown_ = material;
    if (title) title->SetText(heading);
    if (body) body->SetText(text);
    if (clearField) clearField->gameObject().SetActive(offerClear);
    if (box) box->SetActive(true);
    shownFor_ = 0.f;
}

void UnlockNotice::SwitchBack() {
    if (materialShown_)
        MaterialController::SetElement(previous_);
    else
        GrinderController::SetElement(previous_);
    Hide();
}

void UnlockNotice::ClearTheField() {
    if (MaterialController::Instance) MaterialController::Instance->ClearMaterials();
    if (clearField) clearField->gameObject().SetActive(false);
}

void UnlockNotice::Update() {
    if (shownFor_ < 0.f) return;
    shownFor_ += pw::Time::unscaledDeltaTime();
    if (shownFor_ >= kShowSeconds) Hide();
}

UnlockNotice* BuildUnlockNotice(pw::RectTransform& canvasRoot) {
    using namespace style;
    pw::RectTransform* rt = pw::ui::CreateRect(canvasRoot, "UnlockNotice");
    rt->Stretch();
    rt->gameObject().SetActive(false);  // wired before its OnEnable runs
    auto* notice = rt->gameObject().AddComponent<UnlockNotice>();
    // Over the footer: the field and the panels stay in view.
    pw::RectTransform* box = pw::ui::CreateRect(*rt, "UnlockNoticeBox");
    box->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    box->pivot = {0.5f, 1.f};
    box->anchoredPosition = {0.f, -6.f};
    box->sizeDelta = {-2.f * kMargin + 4.f, kFooterHeight + 8.f};
    // Laid out for the reference width: a narrower layout draws it smaller.
    box->gameObject().AddComponent<FitToParent>();
    pw::Image* bg = widgets::Fill(*box, kPanel, 18.f);
    bg->outlineColor = kGold;
    bg->outlineWidth = 2.f;
    notice->title = widgets::Text(*box, "UnlockNoticeTitle", "", {14.f, 8.f}, {440.f, 30.f}, kRowTitleFont,
                                  kGold, pw::TextAlignH::Left);
    notice->body = widgets::Text(*box, "UnlockNoticeBody", "", {14.f, 40.f}, {446.f, 50.f}, kCaptionFont,
                                 kText, pw::TextAlignH::Left);
    notice->close = widgets::CloseCross(*box, "CloseUnlockNoticeButton");
    notice->close->rectTransform()->sizeDelta = {44.f, 44.f};
    notice->close->rectTransform()->anchoredPosition = {-8.f, 6.f};
    notice->switchBack =
        widgets::MakeButton(*widgets::Box(*box, "SwitchBackButton", {14.f, 92.f}, {200.f, 48.f}),
                            kFooterButtonOpen, "Switch back", kButtonFont - 2.f);
    notice->clearField =
        widgets::MakeButton(*widgets::Box(*box, "ClearFieldButton", {226.f, 92.f}, {200.f, 48.f}),
                            kFooterButton, "Clear the field", kButtonFont - 2.f);
    notice->box = &box->gameObject();
    box->gameObject().SetActive(false);
    rt->gameObject().SetActive(true);
    return notice;
}

}  // namespace game
