// Layout of the settings panel (between the header and the bottom of the screen, over the footer)
// and of the review prompt (a dialog over a dimmed game).
#include "interface/SettingsLayouts.h"

#include <string>

#include "interface/AskForReviewPrefab.h"
#include "interface/InterfaceStyle.h"
#include "interface/InterfaceWidgets.h"
#include "interface/SettingsPrefab.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/WindowToggle.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;
using widgets::Box;
using widgets::BoxFromRight;
using widgets::Row;
using widgets::Text;

constexpr float kInset = 8.f;
constexpr float kSettingRow = 50.f;
constexpr float kRowGap = 6.f;
constexpr float kDoorHeight = 58.f;
constexpr float kDoorGap = 8.f;

pw::Button* CloseCross(pw::RectTransform& panel, std::string name) {
    pw::RectTransform* rt = BoxFromRight(panel, std::move(name), {-kMargin, kMargin}, {kTouch, kTouch});
    pw::Button* close = widgets::MakeButton(*rt, kClose, "\xC3\x97", 34.f);  // a multiplication sign
    close->cancel = true;                                                    // Escape closes the panel
    return close;
}

pw::RectTransform& PanelBox(pw::RectTransform& rt) {
    pw::Image* bg = widgets::Fill(rt, kPanel, 18.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    return rt;
}

pw::RectTransform* SettingRow(pw::RectTransform& panel, std::string name, float top,
                              std::string_view caption) {
    pw::RectTransform* row = Row(panel, std::move(name), top, kSettingRow, kMargin);
    widgets::Fill(*row, kRow, kCorner);
    Text(*row, "Caption", caption, {16.f, 0.f}, {390.f, kSettingRow}, kBodyFont, kText);
    return row;
}

pw::Slider* VolumeRow(pw::RectTransform& panel, std::string name, std::string sliderName, float top,
                      std::string_view caption) {
    pw::RectTransform* row = SettingRow(panel, std::move(name), top, caption);
    pw::RectTransform* rt = BoxFromRight(*row, std::move(sliderName), {-18.f, 13.f}, {290.f, 24.f});
    auto* slider = rt->gameObject().AddComponent<pw::Slider>();
    slider->SetRange(0.f, 1.f);
    slider->trackColor = kPill;
    slider->fillColor = kGem;
    return slider;
}

pw::Toggle* SwitchRow(pw::RectTransform& panel, std::string name, std::string toggleName, float top,
                      std::string_view caption) {
    pw::RectTransform* row = SettingRow(panel, std::move(name), top, caption);
    pw::RectTransform* rt = BoxFromRight(*row, std::move(toggleName), {-16.f, 7.f}, {72.f, 36.f});
    auto* toggle = rt->gameObject().AddComponent<pw::Toggle>();
    toggle->onColor = kBuy;
    toggle->offColor = kBuyOff;
    return toggle;
}

void BuildSettings(pw::GameObject& root) {
    pw::RectTransform* panel = pw::RectTransform::Of(root);
    panel->Stretch(kInset, kHeaderHeight + kPanelGap, kInset, kInset);
    PanelBox(*panel);
    auto* p = root.AddComponent<SettingsPrefab>();
    Text(*panel, "Title", "Settings", {kMargin + 6.f, kMargin + 2.f}, {380.f, 38.f}, kTitleFont, kText,
         TextAlignH::Left, true);
    p->closeButton = CloseCross(*panel, "CloseSettingsButton");

    float y = 80.f;
    p->soundSlider = VolumeRow(*panel, "SoundRow", "SoundSlider", y, "Sound");
    y += kSettingRow + kRowGap;
    p->musicSlider = VolumeRow(*panel, "MusicRow", "MusicSlider", y, "Music");
    y += kSettingRow + kRowGap + 8.f;
    p->keepAwake = SwitchRow(*panel, "KeepAwakeRow", "KeepAwakeToggle", y, "Keep the screen on");
    y += kSettingRow + kRowGap;
    p->batterySaver =
        SwitchRow(*panel, "BatterySaverRow", "BatterySaverToggle", y, "Battery saver (no particles)");
    y += kSettingRow + kRowGap;
    p->clearMaterialsOnChange =
        SwitchRow(*panel, "ClearOnChangeRow", "ClearOnChangeToggle", y, "Clear the field on material change");
    y += kSettingRow + kRowGap;
    p->scientificNotation =
        SwitchRow(*panel, "ScientificNotationRow", "ScientificNotationToggle", y, "Scientific notation");
    y += kSettingRow + 16.f;

    // Two columns of doors; the ones to screens of other parts of the game come last, so a hidden one
    // leaves no gap.
    struct Door {
        pw::Button** button;
        const char* name;
        const char* caption;
        pw::Color color;
    };
    const Door doors[] = {
        {&p->forceSaveButton, "ForceSaveButton", "Save now", kFooterButton},
        {&p->clearMaterialsButton, "ClearMaterialsButton", "Clear the field", kFooterButton},
        {&p->resetTutorial, "ResetTutorialButton", "Replay tutorial", kFooterButton},
        {&p->privacyConsent, "PrivacyConsentButton", "Privacy consent", kFooterButton},
        {&p->discordButton, "CommunityButton", "Community", kDropdown},
        {&p->supportButton, "SupportButton", "E-mail support", kDropdown},
        {&p->accountButton, "AccountButton", "Account", kFooterButtonOpen},
        {&p->achievementButton, "AchievementsButton", "Achievements", kFooterButtonOpen},
        {&p->leaderboardButton, "LeaderboardButton", "Leaderboard", kFooterButtonOpen},
    };
    constexpr float kPanelWidth = 540.f - 2.f * kInset;
    const float width = (kPanelWidth - 2.f * kMargin - kDoorGap) / 2.f;
    int i = 0;
    for (const Door& d : doors) {
        const float x = kMargin + static_cast<float>(i % 2) * (width + kDoorGap);
        const float top = y + static_cast<float>(i / 2) * (kDoorHeight + kDoorGap);
        *d.button = widgets::MakeButton(*Box(*panel, d.name, {x, top}, {width, kDoorHeight}), d.color,
                                        d.caption, kBodyFont + 1.f);
        ++i;
    }

    pw::RectTransform* version = pw::ui::CreateRect(*panel, "AppVersion");
    version->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    version->pivot = {0.5f, 1.f};
    version->anchoredPosition = {0.f, -10.f};
    version->sizeDelta = {-2.f * kMargin, 26.f};
    p->appVersion = widgets::TextIn(*version, "", kCaptionFont, kTextDim, TextAlignH::Center);
}

void BuildAskForReview(pw::GameObject& root) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    auto* prompt = root.AddComponent<AskForReviewPrefab>();
    pw::RectTransform* windowRt = pw::ui::CreateRect(*rt, "AskForReviewWindow");
    windowRt->Stretch();
    prompt->window = windowRt->gameObject().AddComponent<pw::WindowToggle>();
    widgets::Fill(*windowRt, kDim);  // takes every tap while the prompt is up
    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {470.f, 372.f});
    PanelBox(*box);
    widgets::TextIn(*Row(*box, "Title", 28.f, 44.f, 20.f), "Enjoying Pebblewick?", kTitleFont + 2.f, kText,
                    TextAlignH::Center, true);
    pw::Label* body = widgets::TextIn(*Row(*box, "Body", 84.f, 96.f, 28.f),
                                      "A rating helps other players find the game. It takes a few seconds.",
                                      kBodyFont, kTextDim, TextAlignH::Center);
    body->style.autoSize = false;
    prompt->yesReview = widgets::MakeButton(*Box(*box, "YesReviewButton", {24.f, 196.f}, {422.f, 70.f}), kBuy,
                                            "Rate Pebblewick", kButtonFont);
    prompt->laterReview = widgets::MakeButton(*Box(*box, "LaterReviewButton", {24.f, 282.f}, {203.f, 66.f}),
                                              kFooterButton, "Later", kButtonFont);
    prompt->laterReview->cancel = true;  // Escape asks again later
    prompt->noReview = widgets::MakeButton(*Box(*box, "NoReviewButton", {243.f, 282.f}, {203.f, 66.f}),
                                           kFooterButton, "No, thanks", kButtonFont);
    // Switched on by Setup when the game scene starts.
    windowRt->gameObject().SetActive(false);
}

}  // namespace

const pw::PoolTemplate& SettingsTemplate() {
    static const pw::PoolTemplate t{"SettingsPrefab", BuildSettings};
    return t;
}

const pw::PoolTemplate& AskForReviewTemplate() {
    static const pw::PoolTemplate t{"AskForReviewPrefab", BuildAskForReview};
    return t;
}

}  // namespace game
