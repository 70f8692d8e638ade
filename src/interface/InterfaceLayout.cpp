// Layout of the game scene's interface on the 540 x 960 portrait canvas: the header (wallet, material
// being ground, cash per second) across the top, the footer (damage per second and the panel buttons)
// across the bottom, the field between them. Panels and prompts are pooled and spawned under the safe
// area; buttons of panels that later parts of the game provide are laid out but stay hidden until
// their template is wired.
#include "interface/InterfaceLayout.h"

#include "interface/AndroidBackButtonExitPrompt.h"
#include "interface/BackButtonBinding.h"
#include "interface/Footer.h"
#include "interface/FooterBadges.h"
#include "interface/Guidance.h"
#include "interface/Header.h"
#include "interface/HelpOverlay.h"
#include "interface/Hotkeys.h"
#include "interface/InterfaceFloatingText.h"
#include "interface/InterfaceSounds.h"
#include "interface/PanelLayouts.h"
#include "interface/SettingsLayouts.h"
#include "interface/StatisticsHistory.h"
#include "interface/UnlockNotice.h"
#include "interface/ViewportHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/WindowToggle.h"
#include "progression/ProgressionLayouts.h"
#include "widgets/AdaptiveLayout.h"
#include "widgets/BoilerPlateTextController.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"
#include "widgets/Nudge.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;
using widgets::Box;
using widgets::BoxFromRight;
using widgets::Row;
using widgets::Text;

pw::RectTransform* Bar(pw::RectTransform& parent, const char* name, bool top, float height) {
    pw::RectTransform* rt = pw::ui::CreateRect(parent, name);
    rt->SetAnchors({0.f, top ? 0.f : 1.f}, {1.f, top ? 0.f : 1.f});
    rt->pivot = {0.5f, top ? 0.f : 1.f};
    rt->anchoredPosition = {0.f, 0.f};
    rt->sizeDelta = {0.f, height};
    widgets::Fill(*rt, kBar);
    pw::RectTransform* edge = Row(*rt, "Edge", top ? height - 2.f : 0.f, 2.f, 0.f);
    widgets::Fill(*edge, kBarEdge)->raycastTarget = false;
    return rt;
}

pw::Label* Pill(pw::RectTransform& rt, float fontSize) {
    widgets::Fill(rt, kPill, rt.sizeDelta.y * 0.5f);
    pw::RectTransform* text = pw::ui::CreateRect(rt, "Text");
    text->Stretch(12.f, 2.f, 12.f, 2.f);
    pw::Label* label = widgets::TextIn(*text, "", fontSize, kText, TextAlignH::Left, true);
    label->style.wrap = false;  // the icon and the amount stay on one line
    label->style.minFontSize = 18.f;
    return label;
}

Header* BuildHeader(pw::RectTransform& safe, Footer& footer) {
    pw::RectTransform* bar = Bar(safe, "Header", true, kHeaderHeight);
    // The pills share the width evenly, so a narrower layout (a larger interface scale) shrinks both and
    // each still holds the longest amount on one line.
    constexpr float kCashShare = 0.5f;
    pw::RectTransform* cashRt = Box(*bar, "CashPill", {kMargin, kMargin}, {-kMargin - 6.f, 64.f});
    cashRt->SetAnchors({0.f, 0.f}, {kCashShare, 0.f});
    pw::Label* cash = Pill(*cashRt, kWalletFont);
    cash->gameObject().setName("CashLabel");
    pw::RectTransform* gemRt = Box(*bar, "GemPill", {6.f, kMargin}, {-kMargin - 6.f, 64.f});
    gemRt->SetAnchors({kCashShare, 0.f}, {1.f, 0.f});
    pw::Label* gems = Pill(*gemRt, kWalletFont - 2.f);
    gems->gameObject().setName("GemsLabel");

    // Second line: the material being ground (with its colour) and the cash earned per second.
    pw::RectTransform* dot = Box(*bar, "MaterialSwatch", {kMargin + 8.f, 90.f}, {24.f, 24.f});
    pw::Image* swatch = widgets::Fill(*dot, kText);
    swatch->shape = pw::Image::Shape::Circle;
    swatch->outlineColor = kText.WithAlpha(0.6f);
    swatch->outlineWidth = 2.f;
    // The material's name on the left half, the earnings on the right half.
    pw::Label* material = Text(*bar, "MaterialGrinded", "", {kMargin + 40.f, 84.f}, {-kMargin - 40.f, 36.f},
                               kBodyFont + 1.f, kText, TextAlignH::Left, true);
    material->rectTransform()->SetAnchors({0.f, 0.f}, {0.5f, 0.f});
    footer.averageEarnings = Text(*bar, "AverageEarnings", "", {0.f, 84.f}, {-kMargin, 36.f}, kBodyFont,
                                  kGold, TextAlignH::Right, true);
    footer.averageEarnings->rectTransform()->SetAnchors({0.5f, 0.f}, {1.f, 0.f});

    // Under the header, over the field, one row: the bonus and settings buttons at the sides and the
    // overdrive button, its running bar or its cooldown between them. A large interface scale narrows
    // the side buttons before the middle gives way, so nothing drops into the field.
    constexpr float kSideButton = 132.f, kOverDriveWidth = 230.f;
    auto* row = safe.gameObject().AddComponent<HeaderRow>();
    row->margin = kMargin;
    row->sideWidth = kSideButton;
    pw::RectTransform* odButton = pw::ui::CreateRect(safe, "OverDriveButton");
    odButton->Place({0.5f, 0.f}, {0.f, kHeaderHeight + 10.f}, {kOverDriveWidth, 64.f});
    pw::Button* overDrive =
        widgets::MakeButton(*odButton, pw::Color::Hex(0xE0792B), "OVERDRIVE!", kButtonFont);
    // The running bar fills the gap between the side buttons, with the seconds left on it.
    pw::RectTransform* odBar = pw::ui::CreateRect(safe, "OverDriveBar");
    odBar->Place({0.5f, 0.f}, {0.f, kHeaderHeight + 14.f}, {kOverDriveWidth, 34.f});
    auto* slider = odBar->gameObject().AddComponent<pw::Slider>();
    slider->draggable = false;
    slider->showHandle = false;
    slider->fillColor = pw::Color::Hex(0xFF9A3C);
    pw::Label* odTimeLeft = widgets::TextIn(*pw::ui::CreateRect(*odBar, "OverDriveTimeLeft"), "",
                                            kCaptionFont, kText, TextAlignH::Center, true);
    odTimeLeft->style.wrap = false;
    // The overdrive's key while it runs: the bar shakes and its seconds glow.
    odBar->gameObject().AddComponent<Nudge>()->text = odTimeLeft;
    row->AddMiddle(odButton);
    row->AddMiddle(odBar);

    pw::RectTransform* adRt =
        Box(safe, "WatchAdButton", {kMargin, kHeaderHeight + 10.f}, {kSideButton, kTouch});
    row->left = adRt;
    pw::Button* watchAd = widgets::MakeButton(*adRt, pw::Color::Hex(0x6A4FC8), "Bonus", kButtonFont);
    // The two bonus gauges: half circles that sweep over the top from the left, on a dark pill under
    // the button, each with what it stands for in its middle.
    pw::RectTransform* gaugePill = Box(*adRt, "BonusGauges", {0.f, 64.f}, {132.f, 46.f});
    widgets::Fill(*gaugePill, kPill.WithAlpha(0.85f), 23.f)->raycastTarget = false;
    auto gauge = [&](const char* name, float x, pw::Color color, std::string_view icon) {
        // The track is the half circle; the gauge itself sweeps the whole circle, so that a fill of
        // 0.5 (what the bonus reports for a full wait) reaches its end.
        auto* track = Box(*gaugePill, std::string(name) + "Track", {x, 8.f}, {52.f, 52.f})
                          ->gameObject()
                          .AddComponent<pw::CircleGauge>();
        track->halfCircle = true;
        track->origin = pw::CircleGauge::Origin::Left;
        track->thickness = 7.f;
        track->color = kBarEdge;
        pw::RectTransform* rt = Box(*gaugePill, name, {x, 8.f}, {52.f, 52.f});
        auto* g = rt->gameObject().AddComponent<pw::CircleGauge>();
        g->origin = pw::CircleGauge::Origin::Left;
        g->thickness = 7.f;
        g->color = color;
        g->fillAmount = 0.f;
        Text(*gaugePill, std::string(name) + "Icon", icon, {x + 6.f, 16.f}, {40.f, 20.f}, 14.f, color,
             TextAlignH::Center, true);
        return g;
    };
    pw::CircleGauge* damageGauge = gauge("DamageBonusGauge", 10.f, pw::Color::Hex(0xFF6B5E), "x1.5");
    pw::CircleGauge* gemGauge = gauge("GemBonusGauge", 70.f, kGem, "<sprite=1>");
    pw::RectTransform* setRt =
        BoxFromRight(safe, "SettingsButton", {-kMargin, kHeaderHeight + 10.f}, {kSideButton, kTouch});
    row->right = setRt;
    row->Apply();
    pw::Button* settings = widgets::MakeButton(*setRt, kFooterButton, "Settings", kButtonFont);

    // Wired while switched off, so that its OnEnable sees the whole header.
    bar->gameObject().SetActive(false);
    auto* header = bar->gameObject().AddComponent<Header>();
    header->currentCash = cash;
    header->currentGems = gems;
    header->materialGrinded = material;
    header->materialSwatch = swatch;
    header->overDriveReadyButton = overDrive;
    header->overDriveActiveTimeRemaining = slider;
    header->overDriveTimeLeft = odTimeLeft;
    header->watchAdButton = watchAd;
    header->settingsButton = settings;
    header->settingsPrefab = &SettingsTemplate();
    header->damageAdTimeRemaining = damageGauge;
    header->gemAdTimeRemaining = gemGauge;
    header->panelParent = &safe.transform();
    bar->gameObject().SetActive(true);
    // A dot on the bonus button while the gem bonus can be claimed.
    auto* badges = bar->gameObject().AddComponent<FooterBadges>();
    badges->Add(watchAd, [] {
        const auto& canWatch = Header::Hooks().canWatchGemAd;
        return canWatch && canWatch();
    });
    return header;
}

void BuildFooter(pw::RectTransform& safe, Footer& footer) {
    pw::RectTransform* bar = footer.gameObject().GetComponent<pw::RectTransform>();
    footer.averageDamage = widgets::TextIn(*Row(*bar, "AverageDamage", 8.f, 32.f, kMargin), "", kBodyFont,
                                           kTextDim, TextAlignH::Center, true);
    struct Slot {
        pw::Button** button;
        const pw::PoolTemplate* tmpl;
        const char* name;
        const char* caption;
    };
    const Slot slots[] = {
        {&footer.upgradeMaterial, footer.upgradeMaterialsPrefab, "MaterialButton", "Material"},
        {&footer.upgradeGrinder, footer.upgradeGrindersPrefab, "GrinderButton", "Grinder"},
        {&footer.generalUpgrades, footer.generalUpgradesPrefab, "GeneralUpgradesButton", "Upgrades"},
        {&footer.furnanceUpgrades, footer.furnancePrefab, "FurnanceButton", "Furnaces"},
    };
    int shown = 0;
    for (const Slot& s : slots) shown += s.tmpl ? 1 : 0;
    // Equal shares of the bar's width, whatever that width is: slot i spans the i-th n-th of the bar,
    // moved and narrowed so that the outer margins and the gaps come out even.
    constexpr float kGap = 10.f;
    const float n = static_cast<float>(shown > 0 ? shown : 1);
    const float less = (2.f * kMargin + kGap * (n - 1.f)) / n;
    int slot = 0;
    for (const Slot& s : slots) {
        const float i = static_cast<float>(slot);
        pw::RectTransform* rt = Box(*bar, s.name, {kMargin + i * (kGap - less), 48.f}, {-less, 76.f});
        rt->SetAnchors({i / n, 0.f}, {(i + 1.f) / n, 0.f});
        // Four buttons leave each one a third less width: a smaller caption keeps it on one line.
        *s.button = widgets::MakeButton(*rt, kFooterButton, s.caption, shown > 3 ? 19.f : 26.f);
        // A large interface scale leaves little width: the caption may shrink further before it breaks.
        if (auto* caption = rt->gameObject().GetComponentInChildren<pw::Label>())
            caption->style.minFontSize = 8.f;
        if (s.tmpl) ++slot;
    }
    // One caption size across the row, the size the longest caption needs.
    auto* even = bar->gameObject().AddComponent<EvenCaptions>();
    for (const Slot& s : slots)
        if (*s.button) even->Add((*s.button)->gameObject().GetComponentInChildren<pw::Label>());
    footer.buttonColor = kFooterButton;
    footer.openButtonColor = kFooterButtonOpen;
    footer.panelParent = &safe.transform();
}

void BuildExitPrompt(pw::GameObject& root) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    auto* prompt = root.AddComponent<AndroidBackButtonExitPrompt>();
    pw::RectTransform* windowRt = pw::ui::CreateRect(*rt, "ExitPromptWindow");
    prompt->window = windowRt->gameObject().AddComponent<pw::WindowToggle>();
    widgets::Fill(*windowRt, kDim);  // takes every tap while the prompt is up
    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {460.f, 300.f});  // the prompt makes room for a retry row
    box->gameObject().AddComponent<FitToParent>();         // both buttons whole at a large interface size
    prompt->dialog = box;
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    widgets::TextIn(*Row(*box, "Title", 30.f, 44.f, 20.f), "Leave the game?", kTitleFont + 2.f, kText,
                    TextAlignH::Center, true);
    prompt->body =
        widgets::TextIn(*Row(*box, "Body", 88.f, 88.f, 24.f), AndroidBackButtonExitPrompt::kSavedText,
                        kBodyFont, kTextDim, TextAlignH::Center);
    prompt->body->style.richText = false;  // the reason of a failed save is shown as it is
    prompt->body->style.autoSize = true;
    prompt->retrySave = widgets::MakeButton(*Box(*box, "RetrySaveButton", {24.f, 190.f}, {412.f, 80.f}), kBuy,
                                            "Try saving again", kButtonFont);
    prompt->retrySave->gameObject().SetActive(false);
    prompt->closeBox = Box(*box, "CloseExitPromptButton", {24.f, 190.f}, {196.f, 80.f});
    prompt->closePanel = widgets::MakeButton(*prompt->closeBox, kBuy, "Keep playing", kButtonFont);
    prompt->closePanel->cancel = true;  // Escape keeps playing
    prompt->confirmBox = Box(*box, "ConfirmExitButton", {240.f, 190.f}, {196.f, 80.f});
    prompt->confirmExit = widgets::MakeButton(*prompt->confirmBox, kClose,
                                              BoilerPlateTextController::ExitMosswhirlButton, kButtonFont);
}

void BuildFloatingText(pw::GameObject& root) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Place({0.f, 0.f}, {0.f, 0.f}, {220.f, 44.f});
    auto* text = root.AddComponent<InterfaceFloatingText>();
    text->label = widgets::TextIn(*rt, "", 30.f, kGood, TextAlignH::Center, true);
}

}  // namespace

const pw::PoolTemplate& ExitPromptTemplate() {
    static const pw::PoolTemplate t{"AndroidBackButtonExitPrompt", BuildExitPrompt};
    return t;
}

const pw::PoolTemplate& FloatingTextTemplate() {
    static const pw::PoolTemplate t{"InterfaceFloatingText", BuildFloatingText};
    return t;
}

InterfaceRefs BuildInterface(pw::Scene& scene) {
    InterfaceRefs refs;
    pw::Canvas* canvas = pw::ui::CreateCanvas(scene, "InterfaceCanvas");
    pw::RectTransform& safe = *canvas->safeArea();
    refs.canvas = canvas;
    refs.safeArea = &safe.transform();

    // The footer's object first, so the header can place the footer's earnings label on its second line.
    pw::RectTransform* footerBar = Bar(safe, "Footer", false, kFooterHeight);
    footerBar->gameObject().SetActive(false);  // wired before its OnEnable runs
    auto* footer = footerBar->gameObject().AddComponent<Footer>();
    footer->upgradeMaterialsPrefab = &UpgradeMaterialsTemplate();
    footer->upgradeGrindersPrefab = &UpgradeGrindersTemplate();
    footer->generalUpgradesPrefab = &GeneralUpgradesTemplate();
    footer->furnancePrefab = &FurnanceTemplate();
    BuildFooter(safe, *footer);
    refs.footer = footer;
    refs.header = BuildHeader(safe, *footer);
    footerBar->gameObject().SetActive(true);
    // A dot on each screen's button while that screen has something the wallet can pay for.
    auto* badges = footerBar->gameObject().AddComponent<FooterBadges>();
    badges->footer = footer;
    badges->Add(footer->upgradeMaterial,
                [] { return guidance::ElementScreenHasAffordable(UnlockRole::Material); });
    badges->Add(footer->upgradeGrinder,
                [] { return guidance::ElementScreenHasAffordable(UnlockRole::Grinder); });
    badges->Add(footer->generalUpgrades, [] { return guidance::GeneralScreenHasAffordable(); });

    // Texts that float over the panels: drawn after the safe area and everything under it.
    pw::RectTransform* floating = pw::ui::CreateRect(*canvas->rectTransform(), "FloatingTexts");
    floating->Stretch();
    auto* host = floating->gameObject().AddComponent<InterfaceFloatingTextHost>();
    host->floatingTextPrefab = &FloatingTextTemplate();
    host->container = floating;

    // What a bought element changed, with the way back; over the footer and above the panels.
    BuildUnlockNotice(*canvas->rectTransform());

    // Keyboard shortcuts; their help and their short notes sit above everything else.
    ShortcutToast* toast = BuildShortcutToast(*canvas->rectTransform());
    HelpOverlay* help = BuildHelpOverlay(*canvas->rectTransform());
    auto* hotkeys = canvas->gameObject().AddComponent<Hotkeys>();
    hotkeys->help = help;
    DefaultHotkeys(hotkeys->table, *footer, *refs.header, *help, toast);

    // Clicks, purchases and collections heard under the sound volume.
    canvas->gameObject().AddComponent<InterfaceSounds>();

    auto* back = canvas->gameObject().AddComponent<BackButtonBinding>();
    back->exitPromptPrefab = &ExitPromptTemplate();
    back->panelParent = &safe.transform();

    // The cash-per-second history of the statistics screen: a point every minute of play.
    auto* recorder = scene.CreateGameObject("StatisticsRecorder")->AddComponent<StatisticsRecorder>();
    recorder->panelParent = &safe.transform();

    // The field's camera reports the visible area to anchored objects; keep the size it was given.
    if (pw::Camera* camera = pw::Camera::main()) {
        if (!camera->gameObject().GetComponent<ViewportHandler>())
            camera->gameObject().AddComponent<ViewportHandler>(2.f * camera->orthographicSize,
                                                               ViewportHandler::Constraint::Portrait);
    }

    // The first opening of each panel should not build it.
    pw::ObjectPool& pool = scene.pool();
    pool.Prewarm(UpgradeMaterialsTemplate(), 1);
    pool.Prewarm(UpgradeGrindersTemplate(), 1);
    pool.Prewarm(GeneralUpgradesTemplate(), 1);
    pool.Prewarm(SettingsTemplate(), 1);
    pool.Prewarm(FloatingTextTemplate(), 8);
    return refs;
}

}  // namespace game
