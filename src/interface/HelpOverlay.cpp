#include "interface/HelpOverlay.h"

#include <cassert>
#include <string>
#include <vector>

#include "interface/Hotkeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;

constexpr float kBoxWidth = 480.f;
constexpr float kRowsTop = 84.f;
constexpr float kNoteHeight = 52.f;
constexpr float kKeyWidth = 150.f;

}  // namespace

// The window's active flag is the only open state, so there is no separate flag to keep in step.
bool HelpOverlay::IsOpen() const {
    return window && window->activeSelf();
}

void HelpOverlay::Open(const HotkeyTable& table) {
    if (!window) return;
    shown_ = 0;
    const std::vector<const Hotkey*> listed = table.Listed();
    // The help is built with a row for every shortcut; one more would silently go unlisted.
    assert(listed.size() <= rows.size() && "the help overlay has a row for every listed shortcut");
    for (const Hotkey* h : listed) {
        if (shown_ >= static_cast<int>(rows.size())) break;
        std::string keys = h->fixedKeys;
        for (const KeyChord& k : h->keys) keys += (keys.empty() ? "" : "  /  ") + k.Name();
        Row& row = rows[static_cast<size_t>(shown_++)];
        row.keys->SetText(keys);
        row.action->SetText(h->action);
    }
    for (size_t i = 0; i < rows.size(); ++i) rows[i].object->SetActive(static_cast<int>(i) < shown_);
    const float rowsHeight = static_cast<float>(shown_) * kRowHeight;
    if (note) note->anchoredPosition.y = kRowsTop + rowsHeight + 8.f;
    if (box) box->sizeDelta = {kBoxWidth, kRowsTop + rowsHeight + 8.f + kNoteHeight + 12.f};
    window->SetActive(true);
}

void HelpOverlay::Close() {
    if (window) window->SetActive(false);
}

void HelpOverlay::Toggle(const HotkeyTable& table) {
    if (IsOpen())
        Close();
    else
        Open(table);
}

void HelpOverlay::OnEnable() {
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
}

void HelpOverlay::OnDisable() {
    if (closeButton) closeButton->onClick.RemoveAllListeners();
}

void ShortcutToast::Show(std::string_view text) {
    // Without its pill or label the note does nothing, and IsShowing stays false.
    if (!pill || !label) return;
    label->SetText(text);
    gameObject().transform().SetAsLastSibling();  // over a panel opened since it was laid out
    pill->SetActive(true);
    // A second call while the note is up replaces the text and restarts the full time, and the
    // alpha set below undoes a fade already begun.
    left_ = kSeconds;
    if (group) group->alpha = 1.f;
}

void ShortcutToast::Update() {
    if (left_ <= 0.f) return;
    // Unscaled time lets the note run out even when the game's time scale is zero.
    left_ -= pw::Time::unscaledDeltaTime();
    if (left_ <= 0.f) {
        if (pill) pill->SetActive(false);
        return;
    }
    // Opaque until the last 0.3 seconds, then fading in proportion: 0.15 left gives an alpha of
    // 0.5.
    if (group) group->alpha = left_ < 0.3f ? left_ / 0.3f : 1.f;
}

HelpOverlay* BuildHelpOverlay(pw::RectTransform& canvasRoot) {
    pw::RectTransform* rt = pw::ui::CreateRect(canvasRoot, "HelpOverlay");
    rt->Stretch();
    rt->gameObject().SetActive(false);  // wired before its OnEnable runs
    auto* help = rt->gameObject().AddComponent<HelpOverlay>();
    pw::RectTransform* windowRt = pw::ui::CreateRect(*rt, "HelpWindow");
    windowRt->Stretch();
    widgets::Fill(*windowRt, kDim);  // takes every tap while the help is up
    help->window = &windowRt->gameObject();

    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "HelpBox");
    // The height of 400 is provisional; Open sets the real one from the number of rows.
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {kBoxWidth, 400.f});
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    help->box = box;
    widgets::Text(*box, "Title", "Keyboard shortcuts", {24.f, 20.f}, {340.f, 44.f}, kTitleFont, kText,
                  TextAlignH::Left, true);
    pw::RectTransform* closeRt =
        widgets::BoxFromRight(*box, "CloseHelpButton", {-kMargin, kMargin}, {kTouch, kTouch});
    help->closeButton = widgets::MakeButton(*closeRt, kClose, "\xC3\x97", 34.f);  // a multiplication sign
    help->closeButton->cancel = true;                                             // Escape closes the help

    // All rows are made up front and pushed in top-to-bottom order, because Open fills them by
    // index. Row 2 starts at 84 + 2 * 46 = 176 and is 40 high, which leaves a gap of 6 before the
    // next.
    for (int i = 0; i < HelpOverlay::kMaxRows; ++i) {
        pw::RectTransform* row = widgets::Row(*box, "HelpRow" + std::to_string(i),
                                              kRowsTop + static_cast<float>(i) * HelpOverlay::kRowHeight,
                                              HelpOverlay::kRowHeight - 6.f, 20.f);
        pw::RectTransform* cap =
            widgets::Box(*row, "Keys", {0.f, 0.f}, {kKeyWidth, HelpOverlay::kRowHeight - 6.f});
        pw::Image* capBg = widgets::Fill(*cap, kPill, 9.f);
        capBg->outlineColor = kPanelEdge;
        capBg->outlineWidth = 2.f;
        pw::Label* keys = widgets::TextIn(*cap, "", kBodyFont, kGold, TextAlignH::Center, true);
        // The width is what the key cap leaves: 480 - 40 - 150 - 16 = 274, where 40 is twice the
        // 20 given to the row.
        pw::Label* action =
            widgets::Text(*row, "Action", "", {kKeyWidth + 16.f, 0.f},
                          {kBoxWidth - 40.f - kKeyWidth - 16.f, HelpOverlay::kRowHeight - 6.f}, kBodyFont,
                          kText, TextAlignH::Left);
        help->rows.push_back({&row->gameObject(), keys, action});
    }
    // Starts at the top of the rows; Open moves it below the last one shown.
    help->note = widgets::Row(*box, "HelpNote", kRowsTop, kNoteHeight, 24.f);
    widgets::TextIn(*help->note, "Shortcuts rest while you type in a text field.", kCaptionFont, kTextDim,
                    TextAlignH::Left);
    // The window is hidden before the root is activated, so the help starts closed, and OnEnable
    // then finds closeButton already set.
    help->window->SetActive(false);
    rt->gameObject().SetActive(true);
    return help;
}

ShortcutToast* BuildShortcutToast(pw::RectTransform& canvasRoot) {
    pw::RectTransform* rt = pw::ui::CreateRect(canvasRoot, "ShortcutToast");
    rt->Stretch();
    auto* toast = rt->gameObject().AddComponent<ShortcutToast>();
    pw::RectTransform* pill = pw::ui::CreateRect(*rt, "ShortcutNote");
    pill->Place({0.5f, 0.f}, {0.f, kHeaderHeight + 84.f}, {300.f, 52.f});
    toast->group = pill->gameObject().AddComponent<pw::CanvasGroup>();
    // Taps go through the note to whatever lies under it.
    toast->group->blocksRaycasts = false;
    pw::Image* bg = widgets::Fill(*pill, kPill, 26.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    bg->raycastTarget = false;
    pw::RectTransform* text = pw::ui::CreateRect(*pill, "Text");
    text->Stretch(16.f, 2.f, 16.f, 2.f);
    toast->label = widgets::TextIn(*text, "", kBodyFont, kText, TextAlignH::Center, true);
    toast->pill = &pill->gameObject();
    // Only the pill is hidden; the toast's own object stays active so that its Update can count
    // down after Show.
    toast->pill->SetActive(false);
    return toast;
}

}  // namespace game
