#include "platform/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace pw {

void ScrollList::Awake() {
    rectTransform();
    content();
}

// Created on first use, so rows can be added before Awake has run.
RectTransform* ScrollList::content() {
    if (content_) return content_;
    GameObject* go = scene().CreateGameObject("Content", &transform());
    content_ = go->AddComponent<RectTransform>();
    // Spans the width, hangs from the top; its height is the list's.
    content_->anchorMin = {0.f, 0.f};
    content_->anchorMax = {1.f, 0.f};
    content_->pivot = {0.5f, 0.f};
    content_->anchoredPosition = {0.f, 0.f};
    content_->sizeDelta = {0.f, 0.f};
    return content_;
}

float ScrollList::ViewportHeight() {
    auto* rt = rectTransform();
    return rt ? rt->GetFrame().local.h : 0.f;
}

// With padding 8, spacing 8 and rows 50 and 30 high, the rows land at 8 and 66 and the content is
// 104 high. Inactive rows take neither height nor spacing.
void ScrollList::Rebuild() {
    RectTransform* c = content();
    if (!stackChildren) return;
    float y = padding;
    bool any = false;
    for (Transform* child : c->transform().children()) {
        GameObject& row = child->gameObject();
        if (!row.activeSelf()) continue;
        auto* rt = row.GetComponent<RectTransform>();
        if (!rt) continue;
        if (any) y += spacing;
        any = true;
        const float h = rt->sizeDelta.y;
        rt->anchorMin = {0.f, 0.f};
        rt->anchorMax = {1.f, 0.f};
        rt->pivot = {0.5f, 0.f};
        rt->anchoredPosition = {rt->anchoredPosition.x, y};
        rt->sizeDelta = {rt->sizeDelta.x, h};
        y += h;
    }
    c->sizeDelta.y = any ? y + padding : 0.f;
}

float ScrollList::maxScroll() {
    Rebuild();
    return std::max(0.f, content()->sizeDelta.y - ViewportHeight());
}

void ScrollList::SetScroll(float pixels) {
    velocity_ = 0.f;
    scroll_ = std::clamp(pixels, 0.f, maxScroll());
    ApplyScroll();
}

void ScrollList::ScrollIntoView(const RectTransform& item) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const UiFrame view = rt->GetFrame();
    const float k = view.scale.y != 0.f ? view.scale.y : 1.f;
    const Rect viewport = view.canvasRect();
    const Rect r = item.GetWorldRect();
    float delta = 0.f;  // canvas pixels to scroll down
    if (r.y < viewport.y || r.h > viewport.h)
        delta = r.y - viewport.y;
    else if (r.yMax() > viewport.yMax())
        delta = r.yMax() - viewport.yMax();
    if (delta != 0.f) SetScroll(scroll_ + delta / k);
}

// Offsets grow downwards, so scrolling 100 down the list puts the content at -100.
void ScrollList::ApplyScroll() {
    content()->anchoredPosition = {0.f, -scroll_};
}

void ScrollList::Update() {
    const float limit = maxScroll();
    if (!dragging_ && velocity_ != 0.f) {
        const float dt = Time::unscaledDeltaTime();
        scroll_ += velocity_ * dt;
        // Raising to the power of dt makes the slowdown independent of frame rate: at 0.135 a
        // speed of 1000 is 135 after one second, however many frames that took. The decay alone
        // would not reach zero, hence the cutoff.
        velocity_ *= std::pow(deceleration, dt);
        if (std::fabs(velocity_) < 5.f) velocity_ = 0.f;
    }
    // Also catches a list that became shorter since the last frame, not just a glide reaching an
    // end.
    if (scroll_ < 0.f || scroll_ > limit) {
        scroll_ = std::clamp(scroll_, 0.f, limit);
        velocity_ = 0.f;
    }
    dragTime_ += Time::unscaledDeltaTime();
    ApplyScroll();
}

void ScrollList::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    velocity_ = 0.f;
    dragTime_ = 0.f;
}

void ScrollList::OnDrag(const PointerEventData& d) {
    auto* rt = rectTransform();
    // Turns canvas movement into list units: at scale 0.5, 10 pixels of finger travel scroll 20
    // units. The floor prevents a division by zero.
    const float canvasPerLocal = rt ? std::max(1e-4f, std::fabs(rt->GetFrame().scale.y)) : 1.f;
    const float step = -d.delta.y / canvasPerLocal;  // finger up scrolls further down the list
    scroll_ = std::clamp(scroll_ + step, 0.f, maxScroll());
    // Velocity from the recent movement, for the glide after release.
    const float dt = std::max(dragTime_, 1.f / 120.f);
    // Smooths out uneven events: 12 units in 1/60 s is 720 per second, of which 216 is added to
    // 70% of the old speed. The time floor covers several events within one frame.
    velocity_ = 0.7f * velocity_ + 0.3f * (step / dt);
    dragTime_ = 0.f;
    ApplyScroll();
}

void ScrollList::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (dragTime_ > 0.1f) velocity_ = 0.f;  // held still before lifting: no glide
}

bool ScrollList::OnScroll(const PointerEventData&, float notches) {
    if (maxScroll() <= 0.f) return false;
    if (dragging_) return true;  // the finger holding the list wins
    // The step is in canvas pixels; the list scrolls in its own units.
    auto* rt = rectTransform();
    const float canvasPerLocal = rt ? std::max(1e-4f, std::fabs(rt->GetFrame().scale.y)) : 1.f;
    // Positive notches move towards the top. SetScroll also ends a running glide.
    SetScroll(scroll_ - notches * wheelStep / canvasPerLocal);
    return true;
}

void ScrollList::Paint(UiPainter& painter, const PaintContext& ctx) {
    if (background.a > 0.f) painter.FillRect(ctx.rect, 0.f, ctx.Apply(background));
}

void ScrollList::PaintOver(UiPainter& painter, const PaintContext& ctx) {
    const float view = ViewportHeight();
    const float total = content()->sizeDelta.y;
    if (!showScrollBar || view <= 0.f || total <= view + 0.5f) return;
    // Thumb length is the share shown, its place the share scrolled (canvas pixels from here).
    const float width = 5.f * ctx.scale, inset = 3.f * ctx.scale;
    const float thumb = std::max(28.f * ctx.scale, ctx.rect.h * view / total);
    const float travel = ctx.rect.h - thumb;
    const float at = total - view > 0.f ? std::clamp(scroll_ / (total - view), 0.f, 1.f) : 0.f;
    const Rect bar(ctx.rect.xMax() - inset - width, ctx.rect.y + at * travel, width, thumb);
    painter.FillRect(bar, width * 0.5f, ctx.Apply(scrollBarColor));
}

}  // namespace pw
