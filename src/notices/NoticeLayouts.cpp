// Layout of the bonus panel (under the header, over the field) and the consent panel (a dialog over
// the dimmed game). The consent texts sit on a light sheet so that their blue policy links read well.
#include "notices/NoticeLayouts.h"

#include <string>

#include "notices/ConsentPrefab.h"
#include "notices/TMPLinkOpener.h"
#include "notices/WatchAdPrefab.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "widgets/AdaptiveLayout.h"
#include "widgets/BoilerPlateTextController.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;
using widgets::Box;
using widgets::BoxFromRight;
using widgets::Row;
using widgets::Text;

constexpr float kInset = 8.f;
constexpr pw::Color kDamageColor = pw::Color::Hex(0xFF6B5E);  // as the header's damage gauge
constexpr pw::Color kSheet = pw::Color::Hex(0xF2F4F8);
constexpr pw::Color kSheetText = pw::Color::Hex(0x1A2133);

void PanelLook(pw::RectTransform& rt) {
    pw::Image* bg = widgets::Fill(rt, kPanel, 18.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
}

struct BonusCard {
    pw::Label* explanation;
    pw::Label* time;
    pw::Label* timeCaption;
    pw::Label* buttonText;
    pw::Button* button;
    pw::Image* buttonImage;
};

BonusCard Card(pw::RectTransform& panel, std::string name, std::string buttonName, float top,
               std::string_view title, pw::Color accent) {
    constexpr float kHeight = 176.f;
    pw::RectTransform* card = Row(panel, std::move(name), top, kHeight, kMargin);
    widgets::Fill(*card, kRow, kCorner);
    pw::RectTransform* stripe = Box(*card, "Accent", {0.f, 0.f}, {8.f, kHeight});
    widgets::Fill(*stripe, accent, 4.f);
    BonusCard c{};
    Text(*card, "Title", title, {22.f, 10.f}, {300.f, 34.f}, kRowTitleFont, accent, TextAlignH::Left, true);
    c.explanation = Text(*card, "Explanation", "", {22.f, 46.f}, {460.f, 56.f}, kBodyFont, kText);
    c.explanation->style.autoSize = false;
    c.timeCaption =
        Text(*card, "TimeCaption", "Time left", {22.f, 112.f}, {150.f, 24.f}, kCaptionFont, kTextDim);
    c.time = Text(*card, "TimeRemaining", "", {22.f, 134.f}, {150.f, 34.f}, kTitleFont, kText,
                  TextAlignH::Left, true);
    pw::RectTransform* rt = BoxFromRight(*card, std::move(buttonName), {-kMargin, 104.f}, {220.f, 62.f});
    c.buttonImage = widgets::Fill(*rt, kBuy, kCorner);
    c.button = rt->gameObject().AddComponent<pw::Button>();
    pw::RectTransform* text = pw::ui::CreateRect(*rt, "Text");
    text->Stretch(8.f, 4.f, 8.f, 4.f);
    c.buttonText = widgets::TextIn(*text, "", kButtonFont, kText, TextAlignH::Center, true);
    return c;
}

void BuildWatchAd(pw::GameObject& root) {
    pw::RectTransform* panel = pw::RectTransform::Of(root);
    panel->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    panel->pivot = {0.5f, 0.f};
    panel->anchoredPosition = {0.f, kHeaderHeight + kPanelGap};
    panel->sizeDelta = {-2.f * kInset, 460.f};
    // The cards are laid out for the reference width: a narrower layout draws the panel smaller,
    // clear of the buttons under the header and of the footer.
    auto* fit = root.AddComponent<FitToParent>();
    fit->keepClearBottom = kFooterHeight + kPanelGap;
    PanelLook(*panel);
    auto* p = root.AddComponent<WatchAdPrefab>();
    Text(*panel, "Title", "Bonuses", {kMargin + 6.f, kMargin + 2.f}, {380.f, 38.f}, kTitleFont, kText,
         TextAlignH::Left, true);
    p->noAdvertsNote = Text(*panel, "Subtitle", WatchAdPrefab::kNoAdvertsNote, {kMargin + 6.f, 50.f},
                            {440.f, 34.f}, kCaptionFont, kGold);
    p->closeButton = widgets::CloseCross(*panel, "CloseBonusPanelButton");
    const BonusCard damage =
        Card(*panel, "DamageBonus", "DamageBonusButton", 88.f, "Damage bonus", kDamageColor);
    p->damageexplanationText = damage.explanation;
    p->damagetimeRemaining = damage.time;
    p->damageTimeCaption = damage.timeCaption;
    p->damagewatchAdButtonText = damage.buttonText;
    p->watchAdDamgeButton = damage.button;
    p->damageButtonImage = damage.buttonImage;
    const BonusCard gem = Card(*panel, "GemBonus", "GemBonusButton", 272.f, "Gem bonus", kGem);
    p->gemexplanationText = gem.explanation;
    p->gemtimeRemaining = gem.time;
    p->gemwatchAdButtonText = gem.buttonText;
    p->watchAdGemButton = gem.button;
    p->gemButtonImage = gem.buttonImage;
    p->readyButtonColor = kBuy;
    p->notReadyButtonColor = kBuyOff;
}

// A text block of the sheet whose links can be tapped. The size is fixed and the text starts at
// the top, so blocks of different length keep the same look. It is returned empty: BuildConsent
// fills the header and the footer, ConsentPrefab::ToggleAdmob the text of the switch.
pw::Label* SheetText(pw::RectTransform& parent, std::string name, float top, float height, float fontSize) {
    pw::RectTransform* rt = Row(parent, std::move(name), top, height, 16.f);
    pw::Label* label = widgets::TextIn(*rt, "", fontSize, kSheetText, TextAlignH::Left);
    label->style.autoSize = false;
    label->style.alignV = pw::TextAlignV::Top;
    // Set here, so the opener needn't search its own object for the label.
    rt->gameObject().AddComponent<TMPLinkOpener>()->label = label;
    return label;
}

// Builds the dialog over a dimmed, full-size root. ConsentPrefab sits on that root, so returning
// its object to the pool removes the dimming together with the dialog.
void BuildConsent(pw::GameObject& root) {
    using T = BoilerPlateTextController;
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    widgets::Fill(*rt, kDim);  // takes every tap while the question is open
    pw::RectTransform* panel = pw::ui::CreateRect(*rt, "ConsentDialog");
    panel->Place({0.5f, 0.5f}, {0.f, 0.f}, {512.f, 704.f});
    PanelLook(*panel);
    auto* p = root.AddComponent<ConsentPrefab>();
    Text(*panel, "Title", T::ConsentTitle, {kMargin + 6.f, kMargin + 2.f}, {380.f, 40.f}, kTitleFont + 2.f,
         kText, TextAlignH::Left, true);
    p->exitButton = widgets::CloseCross(*panel, "ExitConsentButton");

    // The sheet ends at 76 + 508 = 584 of the dialog's 704. The remaining 120 hold the finish
    // button: 24 above it, its height of 72 and 24 below.
    pw::RectTransform* sheet = Row(*panel, "Sheet", 76.f, 508.f, kMargin);
    widgets::Fill(*sheet, kSheet, kCorner);
    p->ConsentHeaderText = SheetText(*sheet, "ConsentHeaderText", 14.f, 170.f, kBodyFont - 1.f);
    // Header and footer are written while building and not in ConsentPrefab::Setup, which only
    // deals with the answer.
    p->ConsentHeaderText->SetText(T::ConsentBody());

    // Positions in the sheet are fixed: the header ends at 14 + 170 = 184, this row runs from 196
    // to 244, the switch's text from 256 to 406 and the footer from 416 to 496 of 508. Making one
    // block taller means moving those after it.
    pw::RectTransform* admob = Row(*sheet, "AdmobRow", 196.f, 48.f, 16.f);
    widgets::Fill(*admob, kSheetText.WithAlpha(0.08f), 10.f);
    Text(*admob, "AdmobTitle", T::ConsentAdmobTitle, {14.f, 0.f}, {200.f, 48.f}, kRowTitleFont, kSheetText,
         TextAlignH::Left, true);
    Text(*admob, "AdmobCaption", "Personalised ads", {150.f, 0.f}, {200.f, 48.f}, kCaptionFont,
         kSheetText.WithAlpha(0.7f));
    // Centred in the row by its numbers: 6 above, 36 high and 6 below make the row's 48.
    pw::RectTransform* toggleRt = BoxFromRight(*admob, "AdmobToggle", {-10.f, 6.f}, {72.f, 36.f});
    p->AdmobToggle = toggleRt->gameObject().AddComponent<pw::Toggle>();
    p->AdmobToggle->onColor = kBuy;
    p->AdmobToggle->offColor = pw::Color::Hex(0x8A90A0);
    p->AdmobToggleText = SheetText(*sheet, "AdmobToggleText", 256.f, 150.f, kBodyFont - 1.f);

    p->ConsentFooterText = SheetText(*sheet, "ConsentFooterText", 416.f, 80.f, kCaptionFont);
    p->ConsentFooterText->SetText(T::ConsentFooter);

    pw::RectTransform* finish = pw::ui::CreateRect(*panel, "FinishConsentButton");
    finish->Place({0.5f, 1.f}, {0.f, -24.f}, {300.f, 72.f});
    p->finishButton = widgets::MakeButton(*finish, kBuy, T::ConsentAccept, kButtonFont + 2.f);
}

}  // namespace

// The function-local static is built at the first call and keeps one address from then on, so
// callers may hold on to the reference.
const pw::PoolTemplate& WatchAdTemplate() {
    static const pw::PoolTemplate t{"WatchAdPrefab", BuildWatchAd};
    return t;
}

// One lasting object as well; BuildNotices stores its address in the consent controller, which a
// temporary would leave dangling.
const pw::PoolTemplate& ConsentTemplate() {
    static const pw::PoolTemplate t{"ConsentPrefab", BuildConsent};
    return t;
}

}  // namespace game
