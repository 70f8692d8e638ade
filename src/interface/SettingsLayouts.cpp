// Layout of the settings panel (between the header and the bottom of the screen, over the footer)
// and of the review prompt (a dialog over a dimmed game).
#include "interface/SettingsLayouts.h"

#include <string>

#include "interface/AskForReviewPrefab.h"
#include "interface/SaveTransferDialog.h"
#include "interface/SettingsPrefab.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/WindowToggle.h"
#include "widgets/AdaptiveLayout.h"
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
constexpr float kSettingRow = 46.f;
constexpr float kRowGap = 5.f;

// Gives a rect the common panel look. The corner radius of 18 is repeated for the dim layer of the
// transfer window, which covers the whole settings panel and has to follow its rounded corners.
pw::RectTransform& PanelBox(pw::RectTransform& rt) {
    pw::Image* bg = widgets::Fill(rt, kPanel, 18.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    return rt;
}

// A row of the settings list: stacked by the list, inset from its sides.
pw::RectTransform* ListRow(pw::RectTransform& content, std::string name, float height) {
    pw::RectTransform* row = pw::ui::CreateRect(content, std::move(name));
    // The negative width is relative to the stretched width: the row ends up two margins narrower
    // than the list content. The height is absolute.
    row->sizeDelta = {-2.f * kMargin, height};
    return row;
}

// The caption fills the row up to `rightPart` interface units from its right edge, so a larger
// interface scale wraps or shrinks it instead of pushing it under the control.
pw::RectTransform* SettingRow(pw::RectTransform& content, std::string name, std::string_view caption,
                              float rightPart) {
    pw::RectTransform* row = ListRow(content, std::move(name), kSettingRow);
    widgets::Fill(*row, kRow, kCorner);
    pw::RectTransform* text = pw::ui::CreateRect(*row, "Caption");
    // The 8 units on top of rightPart keep the end of the caption from touching the control.
    text->Stretch(16.f, 0.f, rightPart + 8.f, 0.f);
    widgets::TextIn(*text, caption, kBodyFont, kText, TextAlignH::Left);
    return row;
}

pw::Slider* VolumeRow(pw::RectTransform& content, std::string name, std::string sliderName,
                      std::string_view caption) {
    pw::RectTransform* row = SettingRow(content, std::move(name), caption, 0.f);
    // Caption on the left third, the slider across the rest.
    row->gameObject().GetComponentInChildren<pw::Label>()->rectTransform()->SetAnchors({0.f, 0.f},
                                                                                       {0.34f, 1.f});
    pw::RectTransform* rt = pw::ui::CreateRect(*row, std::move(sliderName));
    rt->SetAnchors({0.38f, 0.5f}, {1.f, 0.5f});
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {-9.f, 0.f};
    rt->sizeDelta = {-18.f, 24.f};
    auto* slider = rt->gameObject().AddComponent<pw::Slider>();
    slider->SetRange(0.f, 1.f);
    slider->trackColor = kPill;
    slider->fillColor = kGem;
    return slider;
}

// Used for both the switch and the room its caption leaves free, so that the two stay in step.
constexpr float kToggleWidth = 72.f;

pw::Toggle* SwitchRow(pw::RectTransform& content, std::string name, std::string toggleName,
                      std::string_view caption) {
    pw::RectTransform* row = SettingRow(content, std::move(name), caption, kToggleWidth + 16.f);
    pw::RectTransform* rt =
        BoxFromRight(*row, std::move(toggleName), {-16.f, (kSettingRow - 36.f) / 2.f}, {kToggleWidth, 36.f});
    auto* toggle = rt->gameObject().AddComponent<pw::Toggle>();
    toggle->onColor = kBuy;
    toggle->offColor = kBuyOff;
    return toggle;
}

// A heading is a list row without a background. Its text starts 8 units below the top of the row,
// which sets it apart from the group above and closer to the rows it introduces.
void SectionTitle(pw::RectTransform& content, std::string name, std::string_view text) {
    pw::RectTransform* row = ListRow(content, std::move(name), 40.f);
    pw::RectTransform* label = pw::ui::CreateRect(*row, "Text");
    label->Stretch(6.f, 8.f, 6.f, 0.f);
    widgets::TextIn(*label, text, kBodyFont + 1.f, kTextDim, TextAlignH::Left, true);
}

// A door of a two-column block: left or right half of `box`; SettingsPrefab::PackDoors sets its top.
pw::Button* Door(pw::RectTransform& box, const char* name, const char* caption, pw::Color color) {
    pw::RectTransform* rt = pw::ui::CreateRect(box, name);
    rt->pivot = {0.f, 0.f};
    // The width is relative to the half row set by PlaceDoor's anchors. Each door gives up half
    // the gap: with a row of 400 and a gap of 8, the doors run from 0 to 196 and from 204 to 400.
    rt->sizeDelta = {-SettingsPrefab::kDoorGap / 2.f, SettingsPrefab::kDoorHeight};
    return widgets::MakeButton(*rt, color, caption, kBodyFont + 1.f);
}

pw::Button* SmallButton(pw::RectTransform& row, std::string name, float right, std::string_view caption) {
    pw::RectTransform* rt =
        BoxFromRight(row, std::move(name), {right, (kSettingRow - 40.f) / 2.f}, {60.f, 40.f});
    return widgets::MakeButton(*rt, kFooterButton, caption, kButtonFont + 2.f);
}

void BuildTransferDialog(pw::RectTransform& panel, SaveTransferDialog& d) {
    pw::RectTransform* windowRt = pw::ui::CreateRect(panel, "SaveTransferWindow");
    windowRt->Stretch();
    widgets::Fill(*windowRt, kDim, 18.f);  // takes every tap while the question is up
    d.window = &windowRt->gameObject();
    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "SaveTransferBox");
    box->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
    box->pivot = {0.5f, 0.5f};
    box->anchoredPosition = {0.f, 0.f};
    box->sizeDelta = {-2.f * kMargin, 420.f};
    PanelBox(*box);
    d.title = widgets::TextIn(*Row(*box, "SaveTransferTitle", 20.f, 40.f, 20.f), "", kTitleFont - 2.f, kText,
                              TextAlignH::Center, true);
    pw::RectTransform* bodyRt = pw::ui::CreateRect(*box, "SaveTransferBody");
    bodyRt->Stretch(22.f, 72.f, 22.f, 104.f);
    d.body = widgets::TextIn(*bodyRt, "", kBodyFont, kText, TextAlignH::Left);
    d.body->style.minFontSize = kCaptionFont * 0.8f;

    pw::RectTransform* buttons = pw::ui::CreateRect(*box, "SaveTransferButtons");
    buttons->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    buttons->pivot = {0.5f, 1.f};
    buttons->anchoredPosition = {0.f, -20.f};
    buttons->sizeDelta = {-40.f, 66.f};
    auto half = [&](const char* name, float from, float to) {
        pw::RectTransform* rt = pw::ui::CreateRect(*buttons, name);
        rt->SetAnchors({from, 0.f}, {to, 1.f});
        rt->sizeDelta = {-SettingsPrefab::kDoorGap, 0.f};
        return rt;
    };
    d.confirmButton =
        widgets::MakeButton(*half("ConfirmImportButton", 0.f, 0.5f), kClose, "Replace", kButtonFont);
    d.cancelButton =
        widgets::MakeButton(*half("CancelImportButton", 0.5f, 1.f), kFooterButton, "Cancel", kButtonFont);
    d.cancelButton->cancel = true;  // Escape closes the question first, then the panel
    d.cancelCaption = d.cancelButton->gameObject().GetComponentInChildren<pw::Label>();
}

void BuildSettings(pw::GameObject& root) {
    pw::RectTransform* panel = pw::RectTransform::Of(root);
    panel->Stretch(kInset, kHeaderHeight + kPanelGap, kInset, kInset);
    PanelBox(*panel);
    auto* p = root.AddComponent<SettingsPrefab>();
    Text(*panel, "Title", "Settings", {kMargin + 6.f, kMargin + 2.f}, {240.f, 38.f}, kTitleFont, kText,
         TextAlignH::Left, true);
    p->closeButton = widgets::CloseCross(*panel, "CloseSettingsButton");

    // Everything below the title scrolls: at a large interface scale it cannot all be shown at once.
    pw::RectTransform* listRt = pw::ui::CreateRect(*panel, "SettingsList");
    listRt->Stretch(0.f, 76.f, 0.f, 40.f);
    p->list = listRt->gameObject().AddComponent<pw::ScrollList>();
    p->list->spacing = kRowGap;
    p->list->padding = 4.f;
    pw::RectTransform& content = *p->list->content();

    p->soundSlider = VolumeRow(content, "SoundRow", "SoundSlider", "Sound");
    p->musicSlider = VolumeRow(content, "MusicRow", "MusicSlider", "Music");
    p->keepAwake = SwitchRow(content, "KeepAwakeRow", "KeepAwakeToggle", "Keep the screen on");
    p->batterySaver =
        SwitchRow(content, "BatterySaverRow", "BatterySaverToggle", "Battery saver (no particles)");
    p->clearMaterialsOnChange =
        SwitchRow(content, "ClearOnChangeRow", "ClearOnChangeToggle", "Clear the field on material change");
    p->scientificNotation =
        SwitchRow(content, "ScientificNotationRow", "ScientificNotationToggle", "Scientific notation");

    // Moving the save comes before the doors, so that at the usual interface size both its
    // buttons show without scrolling; the line about the last copy shows under them only while it
    // has something to say.
    pw::RectTransform* transfer = ListRow(content, "SaveTransferDoors", SettingsPrefab::kDoorHeight);
    pw::Button* copy = Door(*transfer, "ExportSaveButton", "Copy save", kFooterButton);
    pw::Button* paste = Door(*transfer, "ImportSaveButton", "Paste save", kFooterButton);
    SettingsPrefab::PlaceDoor(*copy->rectTransform(), 0);
    SettingsPrefab::PlaceDoor(*paste->rectTransform(), 1);
    p->exportSaveButton = copy;
    p->importSaveButton = paste;
    pw::RectTransform* statusRow = ListRow(content, "SaveTransferStatusRow", 48.f);
    auto* dialog = root.AddComponent<SaveTransferDialog>();
    dialog->status = widgets::TextIn(*statusRow, "", kCaptionFont, kTextDim, TextAlignH::Center);
    p->transfer = dialog;
    p->transferStatusRow = &statusRow->gameObject();
    statusRow->gameObject().SetActive(false);

    // Two columns of doors; the ones to screens of other parts of the game come last, and
    // PackDoors closes the gap a hidden one leaves.
    struct DoorSpec {
        pw::Button** button;
        const char* name;
        const char* caption;
        pw::Color color;
    };
    const DoorSpec doors[] = {
        {&p->forceSaveButton, "ForceSaveButton", "Save now", kFooterButton},
        {&p->clearMaterialsButton, "ClearMaterialsButton", "Clear the field", kFooterButton},
        {&p->resetTutorial, "ResetTutorialButton", "Replay tutorial", kFooterButton},
        {&p->privacyConsent, "PrivacyConsentButton", "Privacy consent", kFooterButton},
        {&p->discordButton, "CommunityButton", "Community", kDropdown},
        {&p->supportButton, "SupportButton", "E-mail support", kDropdown},
        {&p->accountButton, "AccountButton", "Account", kFooterButtonOpen},
        {&p->achievementButton, "AchievementsButton", "Achievements", kFooterButtonOpen},
        {&p->leaderboardButton, "LeaderboardButton", "Leaderboard", kFooterButtonOpen},
        {&p->statisticsButton, "StatisticsButton", "Statistics", kFooterButtonOpen},
    };
    p->doorsBox = ListRow(content, "Doors", SettingsPrefab::kDoorHeight);
    for (const DoorSpec& d : doors) {
        *d.button = Door(*p->doorsBox, d.name, d.caption, d.color);
        p->doors.push_back(*d.button);
    }
    // One caption size over all the doors: at a large interface size the longest word
    // ("Achievements") would otherwise shrink alone and its door read smaller than the others.
    auto* even = p->doorsBox->gameObject().AddComponent<EvenCaptions>();
    for (pw::Button* door : p->doors) even->Add(door->gameObject().GetComponentInChildren<pw::Label>());

    SectionTitle(content, "ComfortTitle", "Comfort");
    // The − and + buttons sit at the row's two ends: a step of the size moves a point near the
    // screen's edge least, so the pointer stays on the button for the next click (the panel
    // scrolls to keep the row where it was).
    constexpr float kEnd = 8.f, kSmall = 60.f, kValue = 76.f;
    pw::RectTransform* scaleRow = SettingRow(content, "InterfaceScaleRow", "Interface size", 0.f);
    scaleRow->gameObject().GetComponentInChildren<pw::Label>()->rectTransform()->Stretch(
        kEnd + kSmall + 10.f, 0.f, kEnd + kSmall + 6.f + kValue, 0.f);
    p->interfaceScaleUp = SmallButton(*scaleRow, "InterfaceScaleUpButton", -kEnd, "+");
    pw::RectTransform* value =
        BoxFromRight(*scaleRow, "InterfaceScaleValue", {-(kEnd + kSmall + 6.f), 0.f}, {kValue, kSettingRow});
    p->interfaceScaleValue = widgets::TextIn(*value, "100 %", kBodyFont, kText, TextAlignH::Center, true);
    p->interfaceScaleDown =
        SmallButton(*scaleRow, "InterfaceScaleDownButton", 0.f, "\xE2\x88\x92");  // minus sign
    p->interfaceScaleDown->rectTransform()->Place({0.f, 0.f}, {kEnd, (kSettingRow - 40.f) / 2.f},
                                                  {kSmall, 40.f});
    p->reducedMotion = SwitchRow(content, "ReducedMotionRow", "ReducedMotionToggle", "Reduced motion");
    p->affordabilityShapes = SwitchRow(content, "AffordabilityShapesRow", "AffordabilityShapesToggle",
                                       "Tick on buy buttons you can pay");

    pw::RectTransform* version = pw::ui::CreateRect(*panel, "AppVersion");
    version->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    version->pivot = {0.5f, 1.f};
    version->anchoredPosition = {0.f, -10.f};
    version->sizeDelta = {-2.f * kMargin, 26.f};
    p->appVersion = widgets::TextIn(*version, "", kCaptionFont, kTextDim, TextAlignH::Center);

    BuildTransferDialog(*panel, *dialog);  // last: drawn over the list
}

// Builds the review prompt: a full-size dim layer with a fixed dialog in the middle, and its three
// answers stored in AskForReviewPrefab.
void BuildAskForReview(pw::GameObject& root) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    auto* prompt = root.AddComponent<AskForReviewPrefab>();
    pw::RectTransform* windowRt = pw::ui::CreateRect(*rt, "AskForReviewWindow");
    windowRt->Stretch();
    prompt->window = windowRt->gameObject().AddComponent<pw::WindowToggle>();
    widgets::Fill(*windowRt, kDim);  // takes every tap while the prompt is up
    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "Dialog");
    // All positions below add up to this size. Across, 24 + 422 + 24 = 470 and 24 + 203 + 16 + 203
    // + 24 = 470; down, the last row ends at 282 + 66 = 348, which leaves 24 again.
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {470.f, 372.f});
    PanelBox(*box);
    widgets::TextIn(*Row(*box, "Title", 28.f, 44.f, 20.f), "Enjoying Pebblewick?", kTitleFont + 2.f, kText,
                    TextAlignH::Center, true);
    pw::Label* body = widgets::TextIn(*Row(*box, "Body", 84.f, 96.f, 28.f),
                                      "A rating helps other players find the game. It takes a few seconds.",
                                      kBodyFont, kTextDim, TextAlignH::Center);
    // Keeps the text at the body font size instead of fitting it to its row.
    body->style.autoSize = false;
    prompt->yesReview = widgets::MakeButton(*Box(*box, "YesReviewButton", {24.f, 196.f}, {422.f, 70.f}), kBuy,
                                            "Rate Pebblewick", kButtonFont);
    prompt->laterReview = widgets::MakeButton(*Box(*box, "LaterReviewButton", {24.f, 282.f}, {203.f, 66.f}),
                                              kFooterButton, "Later", kButtonFont);
    prompt->laterReview->cancel = true;  // Escape asks again later
    // Without the cancel flag, so Escape cannot choose this answer.
    prompt->noReview = widgets::MakeButton(*Box(*box, "NoReviewButton", {243.f, 282.f}, {203.f, 66.f}),
                                           kFooterButton, "No, thanks", kButtonFont);
    // Switched on by Setup when the game scene starts.
    windowRt->gameObject().SetActive(false);
}

}  // namespace

// The template is created at the first call and shared by later ones, so the reference stays
// valid. BuildSettings is only stored here, not run.
const pw::PoolTemplate& SettingsTemplate() {
    static const pw::PoolTemplate t{"SettingsPrefab", BuildSettings};
    return t;
}

const pw::PoolTemplate& AskForReviewTemplate() {
    static const pw::PoolTemplate t{"AskForReviewPrefab", BuildAskForReview};
    return t;
}

}  // namespace game
