/*
 * Builds and drives the dialog for a pending save notice. ShowPendingSaveNotice only looks whether
 * there is a text and takes a panel from the pool; OnEnable then takes the text and fills the
 * dialog, or returns the panel when there is none. Close starts the closing transition and returns
 * the panel after a delay. The open_ flag is set from a filled opening until Close or OnDisable.
 */
#include "notices/SaveNoticePrefab.h"

#include "interface/InterfaceStyle.h"
#include "interface/InterfaceWidgets.h"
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

namespace game {
namespace {

using namespace style;

void BuildSaveNotice(pw::GameObject& root) {
    pw::RectTransform* rt = pw::RectTransform::Of(root);
    rt->Stretch();
    auto* notice = root.AddComponent<SaveNoticePrefab>();
    pw::RectTransform* windowRt = pw::ui::CreateRect(*rt, "SaveNoticeWindow");
    // The toggle sits on a child, so closing the window leaves the root, which carries the
    // component, to be returned by Close.
    notice->window = windowRt->gameObject().AddComponent<pw::WindowToggle>();
    widgets::Fill(*windowRt, kDim);  // takes every tap while the notice is up
    pw::RectTransform* box = pw::ui::CreateRect(*windowRt, "Dialog");
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {480.f, 460.f});
    pw::Image* bg = widgets::Fill(*box, kPanel, 20.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    widgets::TextIn(*widgets::Row(*box, "Title", 24.f, 44.f, 20.f), "About your save", kTitleFont + 2.f, kText,
                    pw::TextAlignH::Center, true);
    notice->body = widgets::TextIn(*widgets::Row(*box, "Body", 80.f, 270.f, 24.f), "", kBodyFont, kTextDim,
                                   pw::TextAlignH::Left);
    notice->body->style.richText = false;  // file names and numbers, shown as they are
    // The box has a fixed size while the notice varies in length, so the font adapts.
    notice->body->style.autoSize = true;
    notice->body->SetAlignment(pw::TextAlignH::Left, pw::TextAlignV::Top);
    // Centred by its numbers: 140 + 200 + 140 make the dialog's 480. It starts 16 below the body,
    // which ends at 80 + 270 = 350.
    notice->okButton =
        widgets::MakeButton(*widgets::Box(*box, "SaveNoticeOkButton", {140.f, 366.f}, {200.f, 72.f}), kBuy, "OK",
                            kButtonFont);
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
