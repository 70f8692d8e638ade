// Layout of the progression screens on the 540 x 960 portrait canvas. Dialogs sit centred over a dim
// cover that takes every tap; work screens fill the space between the header and the footer like the
// general upgrades.
#include "progression/ProgressionLayouts.h"

#include <string>

#include "interface/InterfaceStyle.h"
#include "interface/InterfaceWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/WindowToggle.h"
#include "progression/WelcomeBackPrefab.h"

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
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    root.AddComponent<pw::WindowToggle>();
    widgets::Fill(*rt, kDim);
    pw::RectTransform* box = pw::ui::CreateRect(*rt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, size);
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    return *box;
}

pw::Button* CloseCross(pw::RectTransform& panel, std::string name) {
    pw::RectTransform* rt = BoxFromRight(panel, std::move(name), {-kMargin, kMargin}, {kTouch, kTouch});
    return widgets::MakeButton(*rt, kClose, "\xC3\x97", 34.f);  // a multiplication sign as the cross
}

void BuildWelcomeBack(pw::GameObject& root) {
    constexpr float kWidth = 470.f;
    pw::RectTransform& box = Dialog(root, {kWidth, 470.f});
    auto* p = root.AddComponent<WelcomeBackPrefab>();
    widgets::TextIn(*Row(box, "Title", 24.f, 44.f, 80.f), "Welcome back!", kTitleFont + 4.f, kText,
                    TextAlignH::Center, true);
    p->closeButton = CloseCross(box, "CloseWelcomeBackButton");
    p->welcomeBackText = widgets::TextIn(*Row(box, "WelcomeBackText", 80.f, 34.f, 24.f), "", kBodyFont,
                                         kTextDim, TextAlignH::Center);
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
    p->totalGemEarnings = widgets::TextIn(*gemRow, "", kRowTitleFont + 2.f, kGem, TextAlignH::Center, true);
    p->gemRow = &gemRow->gameObject();

    pw::RectTransform* collect = pw::ui::CreateRect(box, "CollectOfflineEarningsButton");
    collect->Place({0.5f, 0.f}, {0.f, 366.f}, {260.f, 80.f});
    p->collectButton = widgets::MakeButton(*collect, kBuy, "Collect", kTitleFont);
}

}  // namespace

const pw::PoolTemplate& WelcomeBackTemplate() {
    static const pw::PoolTemplate t{"WelcomeBackPrefab", BuildWelcomeBack};
    return t;
}

}  // namespace game
