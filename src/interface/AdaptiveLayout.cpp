/*
 * Both components refit their object to the parent's local rect on every update. The first picks
 * one of two anchored positions by comparing the parent's width with a threshold. The second
 * derives one factor k from the parent's size, then writes sizeDelta and the local scale from it
 * as a pair.
 */
#include "interface/AdaptiveLayout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace game {

void NarrowPlacement::Update() {
    Apply();
}

void NarrowPlacement::Apply() {
    auto* rt = gameObject().GetComponent<pw::RectTransform>();
    pw::Transform* parent = transform().parent();
    auto* parentRt = parent ? parent->gameObject().GetComponent<pw::RectTransform>() : nullptr;
    if (!rt || !parentRt) return;
    rt->anchoredPosition = parentRt->GetFrame().local.w < minWidth ? narrowPosition : widePosition;
}

void FitToParent::Awake() {
    if (auto* rt = gameObject().GetComponent<pw::RectTransform>()) {
        design_ = written_ = rt->sizeDelta;
        measured_ = true;
    }
    Apply();
}

void FitToParent::Update() {
    Apply();
}

void FitToParent::Apply() {
    auto* rt = gameObject().GetComponent<pw::RectTransform>();
    pw::Transform* parent = transform().parent();
    auto* parentRt = parent ? parent->gameObject().GetComponent<pw::RectTransform>() : nullptr;
    if (!rt || !parentRt) return;
    // A size set by the panel itself (one that grows with its rows) is its new design.
    if (!measured_) {
        design_ = rt->sizeDelta;
        measured_ = true;
    }
    // The last written size is the reference here: a difference on an axis means other code
    // resized the panel. Without this check, a stretched axis would take its own enlarged
    // sizeDelta as the design and compound it every frame.
    if (rt->sizeDelta.x != written_.x) design_.x = rt->sizeDelta.x;
    if (rt->sizeDelta.y != written_.y) design_.y = rt->sizeDelta.y;
    const pw::Rect p = parentRt->GetFrame().local;
    const pw::Vec2 box{p.w * (rt->anchorMax.x - rt->anchorMin.x), p.h * (rt->anchorMax.y - rt->anchorMin.y)};
    const bool stretchX = rt->anchorMax.x != rt->anchorMin.x, stretchY = rt->anchorMax.y != rt->anchorMin.y;
    float k = 1.f;
    if (stretchX) {
        k = std::min(k, p.w / referenceWidth);
    } else if (design_.x > 0.f) {
        k = std::min(k, (p.w - 2.f * margin) / design_.x);
    }
    if (!stretchY && design_.y > 0.f) k = std::min(k, (p.h - 2.f * margin) / design_.y);
    // The floor keeps k positive for the divisions below, even when the parent is empty or
    // narrower than both margins.
    k = std::max(k, 0.1f);
    scale_ = k;
    // With a 432-wide parent, full stretch and zero design, k is 432 / 540 = 0.8 and sizeDelta.x
    // becomes 432 / 0.8 - 432 = 108: laid out 540 wide, drawn 432.
    rt->sizeDelta = {stretchX ? (box.x + design_.x) / k - box.x : design_.x,
                     stretchY ? (box.y + design_.y) / k - box.y : design_.y};
    written_ = rt->sizeDelta;
    transform().setLocalScale({k, k});
}

}  // namespace game
