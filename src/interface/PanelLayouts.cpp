// Layout of the three work panels: material upgrades, grinder upgrades and general upgrades. The
// element panels sit just above the footer so the top of the field stays in view; the general
// upgrades fill the space between the bars and scroll.
#include "interface/PanelLayouts.h"
#include "widgets/AdaptiveLayout.h"

#include <string>
#include <vector>

#include "interface/BuyAmountSwitch.h"
#include "interface/ElementDropdown.h"
#include "interface/NextUnlockRow.h"
#include "interface/UpgradeGrindersPrefab.h"
#include "interface/UpgradeMaterialsPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "progression/GeneralUpgradeOptionPrefab.h"
#include "progression/GeneralUpgradesPrefab.h"
#include "progression/GrinderDamageOptionPrefab.h"
#include "progression/GrinderSpinSpeedOptionPrefab.h"
#include "progression/GrinderTeethOptionPrefab.h"
#include "progression/MaterialCashValueOptionPrefab.h"
#include "progression/MaterialGravityOptionPrefab.h"
#include "progression/MaterialSpawnTimeOptionPrefab.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"
#include "widgets/ShortfallFeedback.h"
#include "widgets/TextController.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;
using widgets::Box;
using widgets::BoxFromRight;
using widgets::Row;
using widgets::Text;

constexpr float kPanelInset = 8.f;       // from the screen edges
constexpr float kSelectorHeight = 64.f;  // selector row
// The element panel stacks from the top down, each offset built on the one before: the selector
// row starts at 12, this line at 12 + 64 + 6 = 82 and the options at 82 + 38 + 6 = 126. A change
// to one height therefore moves what lies under it.
constexpr float kInfoTop = kMargin + kSelectorHeight + 6.f;
constexpr float kInfoHeight = 38.f;  // health or reward row
constexpr float kOptionsTop = kInfoTop + kInfoHeight + 6.f;
// Three rows with two gaps and a bottom margin: 126 + 3 * 108 + 2 * 8 + 12 = 478. BuyPanel
// measures its cover from this too, so a fourth option row needs both factors here changed.
constexpr float kElementPanelHeight = kOptionsTop + 3.f * kOptionRowHeight + 2.f * kRowSpacing + kMargin;
constexpr float kHoldDelay = 0.4f;  // seconds a buy button is held before it repeats
constexpr float kGeneralRowHeight = 112.f;
constexpr float kNextUnlockHeight = 84.f;  // the row naming the next element, once all is at max

// The panel's own rect: full width, bottom just above the footer.
pw::RectTransform& ElementPanelRoot(pw::GameObject& root) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rt->pivot = {0.5f, 1.f};
    rt->anchoredPosition = {0.f, -(kFooterHeight + kPanelGap)};
    rt->sizeDelta = {-2.f * kPanelInset, kElementPanelHeight};
    // Its rows are laid out for the reference width: a narrower layout draws the panel smaller,
    // and a shorter one keeps it below the buttons under the header.
    root.AddComponent<FitToParent>()->keepClearTop = kHeaderHeight + 10.f + kTouch + kPanelGap;
    pw::Image* bg = widgets::Fill(*rt, kPanel, 18.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    return *rt;
}

// The selector row: colour swatch, element dropdown, role caption.
ElementDropdown* SelectorRow(pw::RectTransform& panel, std::string dropdownName, std::string_view role,
                             pw::Image** swatch, UnlockRole unlocks) {
    // The circle is centred on the selector row: its top at 26 plus half of its 36 px gives 44,
    // the same as 12 + 64 / 2. The image goes back through `swatch`, which must not be null, since
    // it is written without a check.
    pw::RectTransform* dot = Box(panel, "ElementSwatch", {kMargin + 4.f, kMargin + 14.f}, {36.f, 36.f});
    *swatch = widgets::Fill(*dot, kText);
    (*swatch)->shape = pw::Image::Shape::Circle;
    (*swatch)->outlineColor = kText.WithAlpha(0.6f);
    (*swatch)->outlineWidth = 2.f;
    pw::RectTransform* rt = Box(panel, std::move(dropdownName), {60.f, kMargin}, {270.f, kSelectorHeight});
    auto* dropdown = rt->gameObject().AddComponent<pw::Dropdown>();
    dropdown->captionStyle.fontSize = kTitleFont;
    dropdown->captionStyle.bold = true;
    dropdown->itemStyle.fontSize = kRowTitleFont;
    dropdown->boxColor = kDropdown;
    dropdown->rowHeight = 58.f;
    dropdown->maxVisibleRows = 7;
    dropdown->noteStyle.fontSize = kBodyFont;
    dropdown->noteStyle.bold = true;
    dropdown->noteStyle.color = kGold;
    dropdown->lockColor = kTextDim;
    dropdown->lockedTextColor = kTextDim;
    auto* selector = rt->gameObject().AddComponent<ElementDropdown>();
    selector->dropdown = dropdown;
    selector->role = unlocks;
    // The caption runs from 340 to 450 and the close cross starts at 524 - 12 - 60 = 452, so at
    // the reference width only 2 px are free between them; a wider caption would run under the
    // cross.
    Text(panel, "Role", role, {340.f, kMargin + 4.f}, {110.f, 56.f}, kCaptionFont, kTextDim, TextAlignH::Left,
         true);
    return selector;
}

// One option row: title, level line, value and per-level texts (when the option has them), buy button.
template <class Option>
struct OptionParts {
    Option* option = nullptr;
    pw::Label* value = nullptr;
    pw::Label* perLevel = nullptr;
};

// Builds a row and hands back the option with the two labels whose field names differ from one
// option type to the next, so the caller wires those itself. What the option types share, such as
// level, button, cost and colours, is set here, and so `Option` must have fields with these names.
template <class Option>
OptionParts<Option> OptionRow(pw::RectTransform& panel, std::string name, int index, std::string_view title,
                              std::string buttonName, std::string_view perLevelSign,
                              std::string_view note = {}) {
    OptionParts<Option> parts;
    // Each row lies 108 + 8 = 116 px below the one before: indexes 0, 1 and 2 give tops of 126,
    // 242 and 358, and the last row ends at 466, a margin of 12 above the panel's bottom edge.
    const float top = kOptionsTop + static_cast<float>(index) * (kOptionRowHeight + kRowSpacing);
    pw::RectTransform* row = Row(panel, std::move(name), top, kOptionRowHeight, kMargin);
    widgets::Fill(*row, kRow, kCorner);
    Option* option = parts.option = row->gameObject().template AddComponent<Option>();
    option->waitToLongPress = kHoldDelay;
    Text(*row, "Title", title, {14.f, 6.f}, {300.f, 32.f}, kRowTitleFont, kText, TextAlignH::Left, true);
    Text(*row, "LevelCaption", "Level", {14.f, 40.f}, {62.f, 26.f}, kCaptionFont, kTextDim);
    option->level =
        Text(*row, "Level", "", {76.f, 40.f}, {110.f, 26.f}, kCaptionFont, kText, TextAlignH::Left, true);
    // A note takes the place of the value line and the per-level texts. `value` and `perLevel`
    // then stay null and `perLevelSign` is not used, so a caller that passes a note has nothing to
    // wire from them.
    if (note.empty()) {
        Text(*row, "PerLevelCaption", "per level", {186.f, 40.f}, {130.f, 26.f}, kCaptionFont, kTextDim);
        parts.value = Text(*row, "Value", "", {14.f, 68.f}, {168.f, 32.f}, kBodyFont + 1.f, kText,
                           TextAlignH::Left, true);
        Text(*row, "Sign", perLevelSign, {186.f, 68.f}, {18.f, 32.f}, kBodyFont + 1.f, kGood,
             TextAlignH::Left, true);
        parts.perLevel = Text(*row, "PerLevel", "", {204.f, 68.f}, {130.f, 32.f}, kBodyFont + 1.f, kGood,
                              TextAlignH::Left, true);
    } else {
        Text(*row, "Note", note, {14.f, 68.f}, {320.f, 32.f}, kCaptionFont, kTextDim);
    }
    // On a row 500 px wide the button spans 338 to 488, just 4 px right of the widest text, which
    // ends at 334. Vertically it is centred, with (108 - 80) / 2 = 14 px above and below.
    pw::RectTransform* buy =
        BoxFromRight(*row, std::move(buttonName), {-kMargin, (kOptionRowHeight - kPriceButtonHeight) / 2.f},
                     {kPriceButtonWidth, kPriceButtonHeight});
    const widgets::PriceButton price = widgets::MakePriceButton(*buy);
    option->upgradeButton = price.button;
    option->buttonBackground = price.background;
    option->cost = price.price;
    option->affordableColor = kBuy;
    option->unaffordableColor = kBuyOff;
    option->unaffordableCostColor = kPriceShort;
    return parts;
}

// The cover of the options while the chosen element is locked: its name, unlock price and button.
struct BuyPanelParts {
    pw::GameObject* panel;
    pw::Label* name;
    pw::Label* cost;
    pw::Label* preview;
    pw::Button* button;
};
BuyPanelParts BuyPanel(pw::RectTransform& panel, std::string name, std::string buttonName, float top) {
    pw::RectTransform* rt = Row(panel, std::move(name), top, kElementPanelHeight - top - kMargin, kMargin);
    widgets::Fill(*rt, kLocked, kCorner);  // opaque: the options of the old element stay hidden
    BuyPanelParts parts{};
    parts.panel = &rt->gameObject();
    pw::RectTransform* lockedRow = Row(*rt, "LockedTitle", 14.f, 32.f, 16.f);
    widgets::TextIn(*lockedRow, "Locked", kTitleFont, kTextDim, TextAlignH::Center, true);
    pw::RectTransform* nameRow = Row(*rt, "ElementName", 48.f, 42.f, 16.f);
    parts.name = widgets::TextIn(*nameRow, "", 34.f, kText, TextAlignH::Center, true);
    pw::RectTransform* captionRow = Row(*rt, "UnlockCaption", 94.f, 26.f, 16.f);
    widgets::TextIn(*captionRow, "Unlock for", kBodyFont, kTextDim, TextAlignH::Center);
    pw::RectTransform* costRow = Row(*rt, "UnlockCost", 120.f, 40.f, 16.f);
    parts.cost = widgets::TextIn(*costRow, "", 32.f, kGold, TextAlignH::Center, true);
    // What the element would do with today's levels, against what is used now.
    pw::RectTransform* previewRow = Row(*rt, "UnlockPreview", 164.f, 62.f, 16.f);
    parts.preview = widgets::TextIn(*previewRow, "", kCaptionFont, kText, TextAlignH::Center);
    pw::RectTransform* buttonRt = pw::ui::CreateRect(*rt, std::move(buttonName));
    buttonRt->Place({0.5f, 0.f}, {0.f, 234.f}, {280.f, 80.f});
    parts.button = widgets::MakeButton(*buttonRt, kBuy, "Unlock", kTitleFont);
    parts.panel->SetActive(false);
    return parts;
}

// Both element panels hold their buy panel in the same fields; its one button both unlocks and
// selects the element.
template <class Prefab>
void AttachBuyPanel(Prefab& p, const BuyPanelParts& buy, UnlockRole role) {
    // A tap on "Unlock" that the wallet cannot pay says how much is missing.
    pw::GameObject& button = buy.button->gameObject();
    auto* feedback = button.AddComponent<ShortfallFeedback>();
    for (pw::Transform* child : button.transform().children())
        if (child->gameObject().name() == "Text") feedback->coveredPrice = &child->gameObject();
    auto* onTap = button.AddComponent<ShortfallOnTap>();
    onTap->button = buy.button;
    onTap->missing = [&p, role]() -> std::string {
        const double missing =
            guidance::UnlockPrice(role, p.selectedElement) - SaveGameController::GetCurrentCash();
        return missing > 0.0 ? std::string(TextController::GetCurrentCash(missing)) : std::string();
    };
    p.buyPanel = buy.panel;
    p.buyElementName = buy.name;
    p.buyElementCost = buy.cost;
    p.buyElementPreview = buy.preview;
    p.buyPanelButton = buy.button;
    p.selectElementButton = buy.button;
}

// The row over the options that names the next element to unlock; `rows` are the option rows it
// pushes down while it shows.
NextUnlockRow* AttachNextUnlockRow(pw::GameObject& root, pw::RectTransform& panel, UnlockRole role,
                                   std::string name, std::string buttonName, pw::GameObject* buyPanel,
                                   std::vector<pw::RectTransform*> rows) {
    pw::RectTransform* row = Row(panel, std::move(name), kOptionsTop, kNextUnlockHeight, kMargin);
    pw::Image* bg = widgets::Fill(*row, kRow, kCorner);
    bg->outlineColor = kGold.WithAlpha(0.55f);
    bg->outlineWidth = 2.f;
    auto* next = root.AddComponent<NextUnlockRow>();
    next->role = role;
    next->row = &row->gameObject();
    next->panel = &panel;
    next->belowRows = std::move(rows);
    next->shift = kNextUnlockHeight + kRowSpacing;
    next->buyPanel = buyPanel;
    pw::RectTransform* dot =
        Box(*row, "NextElementSwatch", {14.f, (kNextUnlockHeight - 36.f) / 2.f}, {36.f, 36.f});
    next->swatch = widgets::Fill(*dot, kText);
    next->swatch->shape = pw::Image::Shape::Circle;
    next->swatch->outlineColor = kText.WithAlpha(0.6f);
    next->swatch->outlineWidth = 2.f;
    pw::RectTransform* lock =
        Box(*row, "NextElementLock", {60.f, (kNextUnlockHeight - 24.f) / 2.f}, {19.f, 24.f});
    lock->gameObject().AddComponent<PadlockIcon>()->color = kGold;
    Text(*row, "NextCaption", "Next to unlock", {94.f, 10.f}, {220.f, 26.f}, kCaptionFont, kTextDim);
    next->elementName = Text(*row, "NextElementName", "", {94.f, 38.f}, {220.f, 34.f}, kRowTitleFont, kText,
                             TextAlignH::Left, true);
    pw::RectTransform* buy = BoxFromRight(
        *row, std::move(buttonName), {-kMargin, (kNextUnlockHeight - 64.f) / 2.f}, {kPriceButtonWidth, 64.f});
    const widgets::PriceButton price = widgets::MakePriceButton(*buy);
    next->unlockButton = price.button;
    next->buttonBackground = price.background;
    next->price = price.price;
    next->affordableColor = kBuy;
    next->unaffordableColor = kBuyOff;
    next->unaffordableCostColor = kPriceShort;
    row->gameObject().SetActive(false);
    return next;
}

// The element the row unlocked becomes the panel's choice, as if picked from the selector.
template <class Prefab>
void ChooseUnlocked(Prefab& p, NextUnlockRow& next) {
    // Runs only after a purchase that succeeded. The selector is refreshed first, as the save has
    // just gained an element, then set to `e`, and then the panel follows through
    // SelectActiveResource. `p` is held by reference, which fits because the prefab component and
    // the row component sit on one root. A panel with no selector ignores the call.
    next.onUnlocked = [&p](ElementType e) {
        if (!p.elementDropdown) return;
        p.elementDropdown->Refresh();
        p.elementDropdown->SetValue(e);
        p.SelectActiveResource();
    };
}

pw::RectTransform* RowOf(pw::Component* c) {
    return c ? c->gameObject().GetComponent<pw::RectTransform>() : nullptr;
}

void BuildMaterialPanel(pw::GameObject& root) {
    pw::RectTransform& panel = ElementPanelRoot(root);
    auto* p = root.AddComponent<UpgradeMaterialsPrefab>();
    p->elementDropdown = SelectorRow(panel, "MaterialElementDropdown", "Material\nupgrades",
                                     &p->elementSwatch, UnlockRole::Material);
    p->closeButton = widgets::CloseCross(panel, "CloseMaterialPanelButton");
    Text(panel, "HealthCaption", "Block health", {kMargin + 4.f, kInfoTop}, {150.f, kInfoHeight}, kBodyFont,
         kTextDim);
    BuildBuyAmountSwitch(panel, kInfoTop + 2.f);  // ×1, ×10, Max at the row's right end
    p->materialHealth = Text(panel, "MaterialHealth", "", {kMargin + 154.f, kInfoTop}, {150.f, kInfoHeight},
                             kBodyFont + 1.f, kText, TextAlignH::Left, true);

    auto cash = OptionRow<MaterialCashValueOptionPrefab>(panel, "MaterialCashValueOption", 0, "Cash value",
                                                         "BuyCashValueButton", "+");
    cash.option->cashValueCurrentValue = cash.value;
    cash.option->cashValueValuePerLevel = cash.perLevel;
    p->materialCashValueOptionPrefab = cash.option;
    auto spawn =
        OptionRow<MaterialSpawnTimeOptionPrefab>(panel, "MaterialSpawnTimeOption", 1, "Spawn time",
                                                 "BuySpawnTimeButton", "\xE2\x88\x92");  // minus sign
    spawn.option->spawnTimeCurrentTime = spawn.value;
    spawn.option->spawnTimeTimePerLevel = spawn.perLevel;
    p->materialSpawnTimeOptionPrefab = spawn.option;
    auto gravity = OptionRow<MaterialGravityOptionPrefab>(panel, "MaterialGravityOption", 2, "Fall speed",
                                                          "BuyFallSpeedButton", "+");
    gravity.option->gravityCurrentSpeed = gravity.value;
    gravity.option->gravitySpeedPerLevel = gravity.perLevel;
    p->materialGravityOptionPrefab = gravity.option;

    AttachBuyPanel(*p, BuyPanel(panel, "MaterialBuyPanel", "BuyMaterialElementButton", kInfoTop),
                   UnlockRole::Material);
    ChooseUnlocked(*p,
                   *AttachNextUnlockRow(root, panel, UnlockRole::Material, "NextMaterialUnlockRow",
                                        "UnlockNextMaterialButton", p->buyPanel,
                                        {RowOf(cash.option), RowOf(spawn.option), RowOf(gravity.option)}));
}

void BuildGrinderPanel(pw::GameObject& root) {
    pw::RectTransform& panel = ElementPanelRoot(root);
    auto* p = root.AddComponent<UpgradeGrindersPrefab>();
    p->elementDropdown = SelectorRow(panel, "GrinderElementDropdown", "Grinder\nteeth", &p->elementSwatch,
                                     UnlockRole::Grinder);
    p->closeButton = widgets::CloseCross(panel, "CloseGrinderPanelButton");

    BuildBuyAmountSwitch(panel, kInfoTop + 2.f);  // ×1, ×10, Max at the row's right end
    pw::RectTransform* reward = Row(panel, "GrinderRewardPanel", kInfoTop, kInfoHeight, kMargin);
    p->rewardPanel = &reward->gameObject();
    Text(*reward, "RewardCaption", "Max all three for", {4.f, 0.f}, {190.f, kInfoHeight}, kBodyFont,
         kTextDim);
    p->gemReward = Text(*reward, "GemReward", "", {194.f, 0.f}, {112.f, kInfoHeight}, kBodyFont + 1.f, kGem,
                        TextAlignH::Left, true);
    pw::RectTransform* done = pw::ui::CreateRect(*reward, "GemRewardCompletePanel");
    done->Stretch(0.f, 0.f, 200.f, 0.f);  // clear of the buy-amount switch
    widgets::Fill(*done, kPanel);
    widgets::TextIn(*pw::ui::CreateRect(*done, "Text"), "Completion reward collected", kBodyFont, kGood,
                    TextAlignH::Left, true);
    p->gemRewardCompletePanel = &done->gameObject();
    done->gameObject().SetActive(false);

    auto teeth = OptionRow<GrinderTeethOptionPrefab>(panel, "GrinderTeethOption", 0, "Teeth",
                                                     "BuyTeethButton", "", "One more tooth on each grinder");
    p->grinderTeethOptionPrefab = teeth.option;
    auto damage = OptionRow<GrinderDamageOptionPrefab>(panel, "GrinderDamageOption", 1, "Damage",
                                                       "BuyDamageButton", "+");
    damage.option->damageAmount = damage.value;
    damage.option->damagePerLevel = damage.perLevel;
    p->grinderDamageOptionPrefab = damage.option;
    auto spin = OptionRow<GrinderSpinSpeedOptionPrefab>(panel, "GrinderSpinSpeedOption", 2, "Spin speed",
                                                        "BuySpinSpeedButton", "+");
    spin.option->spinSpeedSpeed = spin.value;
    spin.option->spinSpeedPerLevel = spin.perLevel;
    p->grinderSpinSpeedOptionPrefab = spin.option;

    AttachBuyPanel(*p, BuyPanel(panel, "GrinderBuyPanel", "BuyGrinderElementButton", kInfoTop),
                   UnlockRole::Grinder);
    ChooseUnlocked(*p, *AttachNextUnlockRow(root, panel, UnlockRole::Grinder, "NextGrinderUnlockRow",
                                            "UnlockNextGrinderButton", p->buyPanel,
                                            {RowOf(teeth.option), RowOf(damage.option), RowOf(spin.option)}));
}

// One row of the general upgrades: effect text, level bar, buy button.
GeneralUpgradeOptionPrefab* GeneralRow(pw::RectTransform& content, GeneralUpgradeType type, std::string name,
                                       std::string buttonName, bool levelBar) {
    pw::RectTransform* row = pw::ui::CreateRect(content, std::move(name));
    row->sizeDelta = {0.f, kGeneralRowHeight};
    widgets::Fill(*row, kRow, kCorner);
    auto* option = row->gameObject().AddComponent<GeneralUpgradeOptionPrefab>();
    option->generalUpgradeType = type;
    option->waitToLongPress = kHoldDelay;
    // Description and bar share this width and run from 14 to 334. The text box ends at 8 + 66 =
    // 74, the bar takes 84 to 100, and 12 px remain below it in the row's 112.
    constexpr float kTextWidth = 320.f;
    pw::RectTransform* text = Box(*row, "Description", {14.f, 8.f}, {kTextWidth, 66.f});
    option->description = widgets::TextIn(*text, "", kBodyFont, kText, TextAlignH::Left, true);
    option->description->style.alignV = pw::TextAlignV::Top;
    // Without a bar, `levelSlider` keeps its default, so code that uses it has to allow for a row
    // with none. The slider only displays the level: dragging is off and the handle is hidden.
    if (levelBar) {
        pw::RectTransform* bar = Box(*row, "LevelBar", {14.f, 84.f}, {kTextWidth, 16.f});
        auto* slider = bar->gameObject().AddComponent<pw::Slider>();
        slider->draggable = false;
        slider->showHandle = false;
        slider->trackColor = pw::Color::Hex(0x161C2C);
        slider->fillColor = kGem;
        option->levelSlider = slider;
    }
    pw::RectTransform* buy =
        BoxFromRight(*row, std::move(buttonName), {-kMargin, (kGeneralRowHeight - kPriceButtonHeight) / 2.f},
                     {kPriceButtonWidth, kPriceButtonHeight});
    const widgets::PriceButton price = widgets::MakePriceButton(*buy);
    option->upgradeButton = price.button;
    option->buttonBackground = price.background;
    option->price = price.price;
    option->affordableColor = kBuy;
    option->unaffordableColor = kBuyOff;
    option->unaffordableCostColor = kPriceShort;
    return option;
}

void BuildGeneralUpgrades(pw::GameObject& root) {
    pw::RectTransform* panel = pw::RectTransform::Of(root);
    panel->Stretch(kPanelInset, kHeaderHeight + kPanelGap, kPanelInset, kFooterHeight + kPanelGap);
    root.AddComponent<FitToParent>();  // rows laid out for the reference width
    pw::Image* bg = widgets::Fill(*panel, kPanel, 18.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    auto* p = root.AddComponent<GeneralUpgradesPrefab>();
    Text(*panel, "Title", "General upgrades", {kMargin + 6.f, kMargin + 2.f}, {380.f, 38.f}, kTitleFont,
         kText, TextAlignH::Left, true);
    p->overDriveCooldownTime =
        Text(*panel, "OverDriveCooldown", "", {kMargin + 6.f, 54.f}, {400.f, 26.f}, kCaptionFont, kTextDim);
    p->closeButton = widgets::CloseCross(*panel, "CloseGeneralUpgradesButton");
    // Under the close cross, over the rows' price buttons: ×1, ×10, Max.
    constexpr float kSwitchTop = kMargin + kTouch + 6.f, kListTop = kSwitchTop + 40.f;
    BuildBuyAmountSwitch(*panel, kSwitchTop);

    pw::RectTransform* listRt = pw::ui::CreateRect(*panel, "GeneralUpgradeList");
    listRt->Stretch(4.f, kListTop, 4.f, 6.f);
    auto* list = listRt->gameObject().AddComponent<pw::ScrollList>();
    list->spacing = kRowSpacing;
    list->padding = 6.f;
    pw::RectTransform& content = *list->content();
    using T = GeneralUpgradeType;
    p->rows = {
        GeneralRow(content, T::IncreaseBombChance, "BombChanceOption", "BuyBombChanceButton", true),
        GeneralRow(content, T::IncreaseGemChance, "GemChanceOption", "BuyGemChanceButton", true),
        GeneralRow(content, T::IncreaseTeethDamage, "TeethDamageOption", "BuyTeethDamageButton", false),
        GeneralRow(content, T::IncreaseMaterialValue, "MaterialValueOption", "BuyMaterialValueButton", false),
        GeneralRow(content, T::IncreaseTeethDamageGemCost, "GemTeethDamageOption", "BuyGemTeethDamageButton",
                   true),
        GeneralRow(content, T::IncreaseOfflineGems, "OfflineGemsOption", "BuyOfflineGemsButton", true),
        GeneralRow(content, T::IncreaseMaterialFurnanceValue, "MaterialFurnaceOption",
                   "BuyMaterialFurnaceButton", true),
        GeneralRow(content, T::IncreaseGrinderFurnanceValue, "GrinderFurnaceOption",
                   "BuyGrinderFurnaceButton", true),
    };
}

}  // namespace

// A function-local static is built on the first call, and only once even if threads race for it,
// so the template is ready whenever it is asked for and the reference stays valid until the
// program ends. The builder is passed as a function and is not run here.
const pw::PoolTemplate& UpgradeMaterialsTemplate() {
    static const pw::PoolTemplate t{"UpgradeMaterialsPrefab", BuildMaterialPanel};
    return t;
}

const pw::PoolTemplate& UpgradeGrindersTemplate() {
    static const pw::PoolTemplate t{"UpgradeGrindersPrefab", BuildGrinderPanel};
    return t;
}

const pw::PoolTemplate& GeneralUpgradesTemplate() {
    static const pw::PoolTemplate t{"GeneralUpgradesPrefab", BuildGeneralUpgrades};
    return t;
}

}  // namespace game
