#include "notices/SaveNoticePrefab.h"

#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/WindowToggle.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {
namespace {

using namespace style;

void BuildSaveNotice(pw::GameObject& root) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    auto* notice = root.AddComponent<SaveNoticePrefab>();
    pw::RectTransform* windowRt = pw::ui::CreateRect(*rt, "SaveNoticeWindow");
    notice->window = windowRt->gameObject().AddComponent<pw::WindowToggle>();
    widgets::Fill(*windowRt, kDim);  // takes every tap while the notice is up
    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {480.f, 460.f});
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    widgets::TextIn(*widgets::Row(*box, "Title", 24.f, 44.f, 20.f), "About your save", kTitleFont + 2.f,
                    kText, pw::TextAlignH::Center, true);
    notice->body = widgets::TextIn(*widgets::Row(*box, "Body", 80.f, 270.f, 24.f), "", kBodyFont, kTextDim,
                                   pw::TextAlignH::Left);
    notice->body->style.richText = false;  // file names and numbers, shown as they are
    notice->body->style.autoSize = true;
    notice->body->SetAlignment(pw::TextAlignH::Left, pw::TextAlignV::Top);
    notice->okButton = widgets::MakeButton(
        *widgets::Box(*box, "SaveNoticeOkButton", {140.f, 366.f}, {200.f, 72.f}), kBuy, "OK", kButtonFont);
}

}  // namespace

void SaveNoticePrefab::OnEnable() {
    const std::string text = SaveGameController::TakePendingNotice();
    if (text.empty()) {
        // Nothing to tell, so the panel goes back before a window is opened or a listener added.
        scene().pool().Return(&gameObject());
        return;
    }
    open_ = true;
    if (body) body->SetText(text);
    if (window) window->Open();
    if (okButton) okButton->onClick.AddListener([this] { Close(); });
}

void SaveNoticePrefab::Close() {
    // A second call during the kReturnDelay wait would ask the pool for another return of the same
    // object.
    if (!open_) return;
    open_ = false;
    if (window) window->Close();
    if (okButton) okButton->onClick.RemoveAllListeners();
    scene().pool().Return(&gameObject(), kReturnDelay);
}

void SaveNoticePrefab::OnDisable() {
    // Covers a panel that is disabled without Close; a listener left behind would be joined by a
    // second one at the next opening.
    if (okButton) okButton->onClick.RemoveAllListeners();
    open_ = false;
}

std::string SaveWarningBanner::TextFor(const std::string& reason) {
    return "Your game is not being saved: " + reason + ". Tap to try again.";
}

void SaveWarningBanner::OnEnable() {
    if (retryButton) retryButton->onClick.AddListener([] { SaveGameController::SaveGame(); });
}

void SaveWarningBanner::OnDisable() {
    if (retryButton) retryButton->onClick.RemoveAllListeners();
}

void SaveWarningBanner::Update() {
    const std::string reason = SaveGameController::GetLastSaveErrorForPlayer();
    if (reason == shownReason_ && (strip == nullptr || strip->activeSelf() == !reason.empty())) return;
    shownReason_ = reason;
    if (text && !reason.empty()) text->SetText(TextFor(reason));
    if (strip) strip->SetActive(!reason.empty());
}

SaveWarningBanner* BuildSaveWarningBanner(pw::Scene& scene, pw::Transform* parent) {
    pw::GameObject& holder = parent ? parent->gameObject() : *scene.CreateGameObject("SaveWarningRoot");
    pw::RectTransform* rt = pw::ui::CreateRect(*pw::RectTransform::Of(holder), "SaveWarning");
    // Above the footer, the width of the field less the margins.
    rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rt->pivot = {0.5f, 1.f};
    rt->anchoredPosition = {0.f, -(kFooterHeight + 8.f)};
    rt->sizeDelta = {-2.f * kMargin, 84.f};
    rt->gameObject().SetActive(false);  // wired while switched off, so that its OnEnable sees the button
    auto* banner = rt->gameObject().AddComponent<SaveWarningBanner>();
    pw::RectTransform* stripRt = pw::ui::CreateRect(*rt, "SaveWarningStrip");
    stripRt->Stretch();
    banner->strip = &stripRt->gameObject();
    banner->retryButton = widgets::MakeButton(*stripRt, kClose, "", kCaptionFont);
    pw::RectTransform* textRt = pw::ui::CreateRect(*stripRt, "SaveWarningText");
    textRt->Stretch(14.f, 6.f, 14.f, 6.f);
    banner->text = widgets::TextIn(*textRt, "", kBodyFont, kText, pw::TextAlignH::Center);
    banner->text->style.richText = false;  // the reason is shown as it is
    banner->text->style.autoSize = true;
    banner->strip->SetActive(false);
    rt->gameObject().SetActive(true);
    return banner;
}

const pw::PoolTemplate& SaveNoticeTemplate() {
    static const pw::PoolTemplate t{"SaveNoticePrefab", BuildSaveNotice};
    return t;
}

bool ShowPendingSaveNotice(pw::Scene& scene, pw::Transform* parent) {
    // Looks without taking: the text is left for OnEnable, and with no parent it stays pending for
    // a later try.
    if (SaveGameController::GetPendingNotice().empty() || parent == nullptr) return false;
    return scene.pool().TakeUnder(SaveNoticeTemplate(), parent) != nullptr;
}

}  // namespace game
