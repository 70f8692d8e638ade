/*
 * An on/off switch and a value bar built on Selectable's press handling. User input goes through
 * the notifying setters, which return early when the value stays the same, so listeners hear only
 * of real changes; the WithoutNotify setters store silently. Painting derives everything from the
 * stored state.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace pw {

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    if (checkmark) checkmark->SetActive(value);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    // State and checkmark change before the listeners run, so a listener reads the new value.
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(value);
}

// Brings a checkmark assigned after the value was set into line.
void Toggle::OnEnable() {
    if (checkmark) checkmark->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Paint(UiPainter& painter, const PaintContext& ctx) {
    if (!drawSwitch) return;
    const Rect& r = ctx.rect;
    // A switch twice as wide as high, at the left of the rect, centred vertically.
    const float h = std::min(r.h, r.w * 0.5f);
    // A 100 by 30 rect gives a 60 by 30 track; a 40 by 30 one gives 40 by 20, moved down by 5.
    const Rect track(r.x, r.y + (r.h - h) * 0.5f, h * 2.f, h);
    painter.FillRect(track, h * 0.5f, ctx.Apply(isOn_ ? onColor : offColor));
    const float knob = h * 0.4f;
    // The centre sits half a height from the end, leaving a gap of a tenth of the height around
    // the knob.
    const Vec2 c{isOn_ ? track.xMax() - h * 0.5f : track.x + h * 0.5f, track.center().y};
    painter.FillCircle(c, knob, ctx.Apply(knobColor));
}

// ---- slider ----

float Slider::Clamped(float v) const {
    // NaN would pass through the clamp, so it and infinities become the minimum.
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range reads as 0 instead of dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f;
}

void Slider::SetRange(float minValue, float maxValue) {
    if (!(maxValue >= minValue)) maxValue = minValue;  // also catches NaN
    min_ = minValue;
    max_ = maxValue;
    // Fits the value to the new range and notifies if it moved: 8 in a range cut to 0..5 becomes
    // 5.
    SetValue(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamped(v);
}

void Slider::SetValue(float v) {
    const float next = Clamped(v);
    if (next == value_) return;
    value_ = next;
    onValueChanged.Invoke(value_);
}

bool Slider::RaycastHit(Vec2 point, const Rect& rect) const {
    return draggable && rect.Contains(point);
}

void Slider::SetFromPointer(Vec2 p) {
    auto* rt = rectTransform();
    if (!rt || !IsInteractable()) return;
    const Rect r = rt->GetWorldRect();
    if (r.w <= 0.f) return;
    // With the rect at x 100 and 200 wide, a pointer at 150 gives 0.25. Dragging past an end holds
    // that end.
    SetNormalizedValue(std::clamp((p.x - r.x) / r.w, 0.f, 1.f));
}

void Slider::OnPointerDown(const PointerEventData& d) {
    // The base call keeps the pressed look working; the value then jumps to the pointer without
    // waiting for a drag.
    Selectable::OnPointerDown(d);
    SetFromPointer(d.position);
}

void Slider::OnDrag(const PointerEventData& d) {
    SetFromPointer(d.position);
}

void Slider::ModifyLook(Look& look) const {
    // A display bar has no pressed or disabled look.
    if (draggable) Selectable::ModifyLook(look);
}

void Slider::Paint(UiPainter& painter, const PaintContext& ctx) {
    const Rect& r = ctx.rect;
    if (r.w <= 0.f || r.h <= 0.f) return;
    // Beside a handle the track is thinner: in a 20 high rect it is 8, and the handle's radius 10.
    const float trackH = showHandle && draggable ? r.h * 0.4f : r.h;
    const Rect track(r.x, r.y + (r.h - trackH) * 0.5f, r.w, trackH);
    painter.FillRect(track, trackH * 0.5f, ctx.Apply(trackColor));
    const float t = std::clamp(normalizedValue(), 0.f, 1.f);
    if (t > 0.f) {
        // Never narrower than the rounded ends, so a small fill still reads as a pill.
        const Rect fill(track.x, track.y, std::max(track.h, track.w * t), track.h);
        painter.FillRect(fill, trackH * 0.5f, ctx.Apply(fillColor));
    }
    // The centre travels the full width, matching SetFromPointer, so at either end half the handle
    // extends past the rect.
    if (showHandle && draggable)
        painter.FillCircle({track.x + track.w * t, track.center().y}, r.h * 0.5f, ctx.Apply(handleColor));
}

}  // namespace pw
