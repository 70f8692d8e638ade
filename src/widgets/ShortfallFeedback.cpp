#include "widgets/ShortfallFeedback.h"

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

void ShortfallFeedback::Build() {
    pw::RectTransform* parent = gameObject().GetComponent<pw::RectTransform>();
    if (!parent) return;
    cover_ = pw::ui::CreateRect(*parent, "ShortfallCover");
    cover_->Stretch();
    group_ = cover_->gameObject().AddComponent<pw::CanvasGroup>();
    group_->blocksRaycasts = false;  // taps still reach the button
    pw::Image* bg = widgets::Fill(*cover_, pw::Color::Hex(0x3A1E28, 0.97f), style::kCorner);
    bg->outlineColor = style::kPriceShort;
    bg->outlineWidth = 2.f;
    bg->raycastTarget = false;
    widgets::Text(*cover_, "Need", "Need", {8.f, 6.f}, {parent->sizeDelta.x - 16.f, 24.f},
                  style::kCaptionFont, style::kText, pw::TextAlignH::Center);
    pw::RectTransform* amountRt = widgets::Row(*cover_, "Missing", 30.f, parent->sizeDelta.y - 36.f, 8.f);
    amount_ = widgets::TextIn(*amountRt, "", style::kBodyFont + 1.f, style::kPriceShort,
                              pw::TextAlignH::Center, true);
    cover_->gameObject().SetActive(false);
}

void ShortfallFeedback::Show(std::string_view missing) {
    if (!cover_) Build();
    if (!cover_) return;
    missing_.assign(missing);
    amount_->SetText(missing_);
    group_->alpha = 1.f;
    cover_->gameObject().SetActive(true);
    if (coveredPrice) coveredPrice->SetActive(false);
    // The cover is the button's child: a dimmed button would dim it too.
    if (auto* button = gameObject().GetComponent<pw::Button>(); button && !tintSaved_) {
        savedTint_ = button->disabledTint;
        button->disabledTint = pw::Color(1.f, 1.f, 1.f, 1.f);
        tintSaved_ = true;
    }
    shake_.Start(gameObject().GetComponent<pw::RectTransform>());
    elapsed_ = 0.f;
    left_ = kShowSeconds;
}

void ShortfallFeedback::Update() {
    if (left_ <= 0.f) return;
    // Real time: the feedback answers the player's finger, whatever the game's time scale.
    const float dt = pw::Time::unscaledDeltaTime();
    elapsed_ += dt;
    left_ -= dt;
    shake_.Step(elapsed_);  // reduced motion: no swing; what is missing is still shown
    if (left_ <= 0.f) {
        Stop();
        return;
    }
    if (group_) group_->alpha = left_ < kFadeSeconds ? left_ / kFadeSeconds : 1.f;
}

void ShortfallFeedback::Stop() {
    left_ = 0.f;
    shake_.Stop();
    if (cover_) cover_->gameObject().SetActive(false);
    if (coveredPrice) coveredPrice->SetActive(true);
    if (tintSaved_) {
        if (auto* button = gameObject().GetComponent<pw::Button>()) button->disabledTint = savedTint_;
        tintSaved_ = false;
    }
}

void ShortfallFeedback::OnDisable() {
    Stop();  // a panel closed mid-shake reopens with its button in place
}

void UnaffordableTap::Down(const pw::Button* button) {
    armed_ = button && !button->IsInteractable();
}

bool UnaffordableTap::Up(const pw::Button* button, const pw::PointerEventData& d) {
    const bool armed = armed_;
    armed_ = false;
    if (!armed || !button || button->IsInteractable()) return false;
    const pw::RectTransform* rt = button->rectTransform();
    return rt && rt->GetWorldRect().Contains(d.position);
}

void ShortfallOnTap::OnPointerDown(const pw::PointerEventData&) {
    tap_.Down(button);
}

void ShortfallOnTap::OnPointerUp(const pw::PointerEventData& d) {
    if (!tap_.Up(button, d) || !missing) return;
    const std::string text = missing();
    auto* feedback = button->gameObject().GetComponent<ShortfallFeedback>();
    if (feedback && !text.empty()) feedback->Show(text);
}

void ShortfallOnTap::OnEnable() {
    if (button && !button->pointerHandler) button->pointerHandler = this;
}

void ShortfallOnTap::OnDisable() {
    if (button && button->pointerHandler == this) button->pointerHandler = nullptr;
    tap_.Cancel();
}

}  // namespace game
