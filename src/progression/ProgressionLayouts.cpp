// Layout of the progression screens on the 540 x 960 portrait canvas. Dialogs sit centred over a dim
// cover that takes every tap; work screens fill the space between the header and the footer like the
// general upgrades.
#include "progression/ProgressionLayouts.h"

#include <string>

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
#include "progression/Furnance.h"
#include "progression/FurnanceItem.h"
#include "progression/GameServiceScreens.h"
#include "progression/WelcomeBackPrefab.h"
#include "widgets/AdaptiveLayout.h"
#include "widgets/AffordabilityMark.h"
#include "widgets/HoldRepeat.h"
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

// A dialog box centred on a dim cover over the whole canvas; returns the box.
pw::RectTransform& Dialog(pw::GameObject& root, pw::Vec2 size) {
    // The root itself becomes the dim cover, stretched over its parent, and the box is its child.
    // Callers put their component on the root and their widgets in the returned box.
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    root.AddComponent<pw::WindowToggle>();
    widgets::Fill(*rt, kDim);
    pw::RectTransform* box = pw::ui::CreateRect(*rt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, size);
    box->gameObject().AddComponent<FitToParent>();  // drawn smaller where the layout is narrower
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    return *box;
}

// Builds the box from top to bottom and hands the changeable parts to WelcomeBackPrefab. Labels
// created with an empty text are placeholders for figures not known at build time. Row takes a top
// offset, a height and a side inset, so the vertical positions below have to be kept consistent by
// hand.
void BuildWelcomeBack(pw::GameObject& root) {
    constexpr float kWidth = 470.f;
    pw::RectTransform& box = Dialog(root, {kWidth, 470.f});
    auto* p = root.AddComponent<WelcomeBackPrefab>();
    widgets::TextIn(*Row(box, "Title", 24.f, 44.f, 80.f), "Welcome back!", kTitleFont + 4.f, kText,
                    TextAlignH::Center, true);
    p->closeButton = widgets::CloseCross(box, "CloseWelcomeBackButton");
    p->welcomeBackText = widgets::TextIn(*Row(box, "WelcomeBackText", 80.f, 34.f, 24.f), "", kBodyFont,
                                         kTextDim, TextAlignH::Center);
    // Fills the gap between the text above, which ends at 80 + 34 = 114, and the earnings plate at
    // 150. The row's object is handed over below, so the note can be switched as a whole.
    pw::RectTransform* capped = Row(box, "CappedNote", 114.f, 28.f, 24.f);
    widgets::TextIn(*capped, WelcomeBackPrefab::cappedText, kCaptionFont, kGold, TextAlignH::Center);
    p->cappedNote = &capped->gameObject();

    // The earnings, one per line on a darker plate.
    pw::RectTransform* plate = Row(box, "Earnings", 150.f, 190.f, 24.f);
    widgets::Fill(*plate, kRow, kCorner);
    widgets::TextIn(*Row(*plate, "EarnedCaption", 10.f, 26.f, 16.f), "While you were away the grinders made",
                    kCaptionFont, kTextDim, TextAlignH::Center);
    p->totalEarnings = widgets::TextIn(*Row(*plate, "TotalEarnings", 42.f, 48.f, 16.f), "", 36.f, kGold,
                                       TextAlignH::Center, true);
    p->totalMaterialEarnings = widgets::TextIn(*Row(*plate, "TotalMaterialEarnings", 94.f, 36.f, 16.f), "",
                                               kRowTitleFont, kText, TextAlignH::Center, true);
    pw::RectTransform* gemRow = Row(*plate, "GemEarningsRow", 136.f, 40.f, 16.f);
    p->earningsPlate = plate;
    // These repeat the top and height given to the plate's Row above; change both places together.
    p->plateTop = 150.f;
    p->plateHeight = 190.f;
    // Height that the gem line accounts for. Without it the plate would be 190 - 46 = 144 high,
    // which leaves 14 under the material line (94 + 36 = 130), the same margin as under the gem
    // row (136 + 40 = 176).
    p->gemLineHeight = 46.f;
    p->totalGemEarnings = widgets::TextIn(*gemRow, "", kRowTitleFont + 2.f, kGem, TextAlignH::Center, true);
    p->gemRow = &gemRow->gameObject();

    pw::RectTransform* collect = pw::ui::CreateRect(box, "CollectOfflineEarningsButton");
    // Spans 366 to 446 in a box 470 high, which leaves 24 below it and 26 between it and the
    // plate's end at 340.
    collect->Place({0.5f, 0.f}, {0.f, 366.f}, {260.f, 80.f});
    p->collectButton = widgets::MakeButton(*collect, kBuy, "Collect", kTitleFont);
}

// Also enters the panel widths computed in the builders below: 540 - 2 x 8 = 524. A different
// inset in WorkScreen alone would put their columns out of step with the real panel.
constexpr float kScreenInset = 8.f;  // from the screen edges
// The 80-high feed button is centred with this value: (104 - 80) / 2 = 12 above and below.
constexpr float kFurnanceRowHeight = 104.f;

// A work screen between the header and the footer, titled, with its close cross.
pw::RectTransform& WorkScreen(pw::GameObject& root, std::string_view title, pw::Button** close,
                              std::string closeName) {
    // Turns the root itself into the panel, unlike Dialog, which adds a box inside it. The close
    // button comes back through `close`, which must point to a valid variable because it is
    // written without a check.
    pw::RectTransform* panel = pw::RectTransform::Of(root);
    // The top and bottom offsets add a gap to the header and footer heights, so the panel leaves
    // both bars uncovered.
    panel->Stretch(kScreenInset, kHeaderHeight + kPanelGap, kScreenInset, kFooterHeight + kPanelGap);
    root.AddComponent<FitToParent>();  // rows laid out for the reference width
    pw::Image* bg = widgets::Fill(*panel, kPanel, 18.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    Text(*panel, "Title", title, {kMargin + 6.f, kMargin + 8.f}, {380.f, 40.f}, kTitleFont, kText,
         TextAlignH::Left, true);
    *close = widgets::CloseCross(*panel, std::move(closeName));
    return *panel;
}

// Fills the panel from `top` down to 6 above its lower edge. Rows belong in the list's content(),
// not in the object created here, or they would not scroll.
pw::ScrollList* List(pw::RectTransform& panel, std::string name, float top) {
    pw::RectTransform* rt = pw::ui::CreateRect(panel, std::move(name));
    rt->Stretch(4.f, top, 4.f, 6.f);
    auto* list = rt->gameObject().AddComponent<pw::ScrollList>();
    list->spacing = kRowSpacing;
    list->padding = 6.f;
    return list;
}

// A furnace tab: the furnace's name over its total bonus.
pw::Button* FurnanceTab(pw::RectTransform& panel, std::string name, std::string_view caption, float x,
                        float width, pw::Label** total, pw::Image** background) {
    pw::RectTransform* rt = Box(panel, std::move(name), {x, 2.f * kMargin + kTouch}, {width, 80.f});
    pw::Button* button = widgets::MakeButton(*rt, kFooterButton, "", kButtonFont);
    *background = rt->gameObject().GetComponent<pw::Image>();
    widgets::TextIn(*Row(*rt, "Caption", 8.f, 28.f, 8.f), caption, kBodyFont, kText, TextAlignH::Center,
                    true);
    *total = widgets::TextIn(*Row(*rt, "Total", 36.f, 40.f, 8.f), "", 30.f, kGood, TextAlignH::Center, true);
    return button;
}

void BuildFurnance(pw::GameObject& root) {
    auto* p = root.AddComponent<Furnance>();
    pw::RectTransform& panel = WorkScreen(root, "Furnaces", &p->closeButton, "CloseFurnanceButton");
    constexpr float kPanelWidth = 540.f - 2.f * kScreenInset;
    constexpr float kTabWidth = (kPanelWidth - 3.f * kMargin) / 2.f;
    p->materialTab = FurnanceTab(panel, "MaterialFurnanceTab", "Material furnace", kMargin, kTabWidth,
                                 &p->totalMaterialBonus, &p->materialTabBackground);
    p->grinderTab = FurnanceTab(panel, "GrinderFurnanceTab", "Grinder furnace", 2.f * kMargin + kTabWidth,
                                kTabWidth, &p->totalFurnanceBonus, &p->grinderTabBackground);
    p->tabColor = kFooterButton;
    p->openTabColor = kFooterButtonOpen;
    p->hint = Text(panel, "FurnanceHint", "", {kMargin + 6.f, 168.f},
                   {kPanelWidth - 2.f * kMargin - 12.f, 46.f}, kCaptionFont, kTextDim);
    p->hint->style.wrap = true;
    pw::ScrollList* materials = List(panel, "MaterialFurnanceList", 218.f);
    pw::ScrollList* grinders = List(panel, "GrinderFurnanceList", 218.f);
    p->materialList = &materials->gameObject();
    p->grinderList = &grinders->gameObject();
    p->materialSpawnArea = &materials->content()->transform();
    p->furnanceSpawnArea = &grinders->content()->transform();
    p->furnanceItemPrefab = &FurnanceItemTemplate();
}

void BuildFurnanceItem(pw::GameObject& root) {
    pw::RectTransform* row = pw::RectTransform::Of(root);
    row->sizeDelta = {0.f, kFurnanceRowHeight};
    widgets::Fill(*row, kRow, kCorner);
    auto* item = root.AddComponent<FurnanceItem>();

    pw::RectTransform* dot = Box(*row, "ElementSwatch", {14.f, 12.f}, {32.f, 32.f});
    item->materialColor = widgets::Fill(*dot, kText);
    item->materialColor->shape = pw::Image::Shape::Circle;
    item->materialColor->outlineColor = kText.WithAlpha(0.6f);
    item->materialColor->outlineWidth = 2.f;
    item->materialName = Text(*row, "ElementName", "", {56.f, 10.f}, {170.f, 36.f}, kRowTitleFont, kText,
                              TextAlignH::Left, true);
    // Two halves of the progress bar's width with a gap between them; each shrinks on one line.
    item->amountHave = Text(*row, "AmountHave", "", {14.f, 52.f}, {104.f, 26.f}, kCaptionFont, kText);
    item->amountRequired = Text(*row, "AmountRequired", "", {130.f, 52.f}, {106.f, 26.f}, kCaptionFont,
                                kTextDim, TextAlignH::Right);
    item->amountHave->style.wrap = false;
    item->amountRequired->style.wrap = false;
    pw::RectTransform* bar = Box(*row, "Progress", {14.f, 82.f}, {222.f, 10.f});
    item->progress = bar->gameObject().AddComponent<pw::Slider>();
    item->progress->draggable = false;
    item->progress->showHandle = false;
    item->progress->trackColor = pw::Color::Hex(0x161C2C);
    item->progress->fillColor = kGold;
    item->progress->SetRange(0.f, 1.f);

    // The switch that makes this element the material being ground.
    Text(*row, "GrindCaption", "Grind", {246.f, 10.f}, {76.f, 24.f}, kCaptionFont, kTextDim,
         TextAlignH::Center);
    pw::RectTransform* toggleRt = Box(*row, "SelectElementToggle", {250.f, 40.f}, {68.f, 40.f});
    item->SelectElement = toggleRt->gameObject().AddComponent<pw::Toggle>();
    item->SelectElement->onColor = kBuy;
    item->SelectElement->offColor = kBuyOff;

    // The feed button says what one feeding adds.
    pw::RectTransform* feed = BoxFromRight(*row, "FeedFurnanceButton",
                                           {-kMargin, (kFurnanceRowHeight - 80.f) / 2.f}, {150.f, 80.f});
    item->feedButton = widgets::MakeButton(*feed, kBuy, "", kButtonFont);
    item->feedButton->disabledTint = pw::Color(0.9f, 0.9f, 0.9f, 0.9f);
    item->feedButtonBackground = feed->gameObject().GetComponent<pw::Image>();
    // Holding the button feeds again and again while there is enough to feed.
    feed->gameObject().AddComponent<HoldRepeat>();
    auto* mark = feed->gameObject().AddComponent<AffordabilityMark>();
    mark->background = item->feedButtonBackground;
    mark->affordableColor = kBuy;
    widgets::TextIn(*Row(*feed, "FeedCaption", 8.f, 26.f, 6.f), "Feed", kCaptionFont, kText,
                    TextAlignH::Center, true);
    item->upgradeAmount = widgets::TextIn(*Row(*feed, "UpgradeAmount", 34.f, 38.f, 6.f), "",
                                          kButtonFont + 2.f, kText, TextAlignH::Center, true);
    item->affordableColor = kBuy;
    item->unaffordableColor = kBuyOff;
}

constexpr float kAchievementRowHeight = 84.f;

void BuildAchievements(pw::GameObject& root) {
    auto* p = root.AddComponent<AchievementsPrefab>();
    pw::RectTransform& panel = WorkScreen(root, "Achievements", &p->closeButton, "CloseAchievementsButton");
    constexpr float kPanelWidth = 540.f - 2.f * kScreenInset;
    p->summary =
        Text(panel, "AchievementSummary", "", {kMargin + 6.f, 58.f}, {240.f, 28.f}, kCaptionFont, kTextDim);
    pw::RectTransform* boardRt =
        BoxFromRight(panel, "LeaderboardButton", {-(kMargin + kTouch + 10.f), kMargin}, {186.f, kTouch});
    p->leaderboardButton = widgets::MakeButton(*boardRt, kFooterButton, "Hours played", kCaptionFont + 1.f);
    p->unlockedColor = kGold;
    p->lockedColor = kLocked;
    p->textColor = kText;
    p->dimColor = kTextDim;
    p->goodColor = kGood;

    pw::ScrollList* list = List(panel, "AchievementList", 96.f);
    pw::RectTransform& content = *list->content();
    const auto& all = AchievementController::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        pw::RectTransform* row =
            pw::ui::CreateRect(content, std::string("Achievement_") + std::string(all[i].name));
        row->sizeDelta = {0.f, kAchievementRowHeight};
        widgets::Fill(*row, kRow, kCorner);
        AchievementRow& r = p->rows[i];
        pw::RectTransform* badge = Box(*row, "Badge", {14.f, 14.f}, {56.f, 56.f});
        r.badge = widgets::Fill(*badge, kLocked);
        r.badge->shape = pw::Image::Shape::Circle;
        r.badge->outlineColor = kGold.WithAlpha(0.7f);
        r.badge->outlineWidth = 2.f;
        r.badgeMark = widgets::TextIn(*badge, "?", 30.f, kPanel, TextAlignH::Center, true);
        r.title = Text(*row, "Title", all[i].title, {84.f, 10.f}, {kPanelWidth - 84.f - 130.f, 32.f},
                       kRowTitleFont, kText, TextAlignH::Left, true);
        Text(*row, "Description", all[i].description, {84.f, 44.f}, {kPanelWidth - 84.f - 30.f, 28.f},
             kCaptionFont, kTextDim);
        r.status = Text(*row, "Status", "", {kPanelWidth - 150.f, 10.f}, {120.f, 32.f}, kCaptionFont, kGood,
                        TextAlignH::Right, true);
    }
}

// Shows a single entry, so the medal's 1 and the name are fixed texts; only the best and current
// hours are handed to LeaderboardPrefab to be filled.
void BuildLeaderboard(pw::GameObject& root) {
    pw::RectTransform& box = Dialog(root, {440.f, 400.f});
    auto* p = root.AddComponent<LeaderboardPrefab>();
    widgets::TextIn(*Row(box, "Title", 24.f, 44.f, 80.f), "Most time played", kTitleFont + 2.f, kText,
                    TextAlignH::Center, true);
    p->closeButton = widgets::CloseCross(box, "CloseLeaderboardButton");
    widgets::TextIn(*Row(box, "Caption", 84.f, 28.f, 24.f), "Best on this device", kCaptionFont, kTextDim,
                    TextAlignH::Center);
    pw::RectTransform* plate = Row(box, "BestPlate", 120.f, 120.f, 24.f);
    widgets::Fill(*plate, kRow, kCorner);
    // The 60-high medal sits at 30 in the 120-high plate, which centres it.
    pw::RectTransform* medal = Box(*plate, "Medal", {20.f, 30.f}, {60.f, 60.f});
    pw::Image* medalImage = widgets::Fill(*medal, kGold);
    medalImage->shape = pw::Image::Shape::Circle;
    widgets::TextIn(*medal, "1", 30.f, kPanel, TextAlignH::Center, true);
    p->best = Text(*plate, "BestHours", "", {96.f, 22.f}, {280.f, 48.f}, 36.f, kGold, TextAlignH::Left, true);
    Text(*plate, "Player", "You", {96.f, 72.f}, {280.f, 28.f}, kBodyFont, kText);
    p->current = widgets::TextIn(*Row(box, "CurrentHours", 256.f, 30.f, 24.f), "", kCaptionFont, kTextDim,
                                 TextAlignH::Center);
    pw::RectTransform* ok = pw::ui::CreateRect(box, "LeaderboardOkButton");
    // The button covers 300 to 376, below the current hours ending at 286, and leaves 24 to the
    // box's lower edge.
    ok->Place({0.5f, 0.f}, {0.f, 300.f}, {220.f, 76.f});
    p->okButton = widgets::MakeButton(*ok, kBuy, "OK", kTitleFont);
}

}  // namespace

// Like the templates below, this pairs a name with a builder in a local static made on the first
// call. Later calls return the same object, so references and addresses stay valid, and calling
// this builds no screen by itself.
const pw::PoolTemplate& AchievementsTemplate() {
    static const pw::PoolTemplate t{"AchievementsPrefab", BuildAchievements};
    return t;
}

const pw::PoolTemplate& LeaderboardTemplate() {
    static const pw::PoolTemplate t{"LeaderboardPrefab", BuildLeaderboard};
    return t;
}

const pw::PoolTemplate& FurnanceTemplate() {
    static const pw::PoolTemplate t{"Furnance", BuildFurnance};
    return t;
}

// BuildFurnance stores the address of this template, so it has to remain a static and not become a
// value returned by copy.
const pw::PoolTemplate& FurnanceItemTemplate() {
    static const pw::PoolTemplate t{"FurnanceItem", BuildFurnanceItem};
    return t;
}

const pw::PoolTemplate& WelcomeBackTemplate() {
    static const pw::PoolTemplate t{"WelcomeBackPrefab", BuildWelcomeBack};
    return t;
}

}  // namespace game
