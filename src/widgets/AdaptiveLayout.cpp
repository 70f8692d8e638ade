#include "widgets/AdaptiveLayout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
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
    if (!stretchY && design_.y > 0.f) {
        k = std::min(k, (p.h - 2.f * margin) / design_.y);
        // What the panel may cover: from its pivot edge to the part kept clear.
        const bool fromBottom = rt->anchorMin.y == 1.f && rt->pivot.y == 1.f;
        const bool fromTop = rt->anchorMin.y == 0.f && rt->pivot.y == 0.f;
        if (fromBottom && keepClearTop > 0.f)
            k = std::min(k, (p.h + rt->anchoredPosition.y - keepClearTop) / design_.y);
        if (fromTop && keepClearBottom > 0.f)
            k = std::min(k, (p.h - rt->anchoredPosition.y - keepClearBottom) / design_.y);
    }
    k = std::max(k, 0.1f);
    scale_ = k;
    rt->sizeDelta = {stretchX ? (box.x + design_.x) / k - box.x : design_.x,
                     stretchY ? (box.y + design_.y) / k - box.y : design_.y};
    written_ = rt->sizeDelta;
    transform().setLocalScale({k, k});
}

void HeaderRow::AddMiddle(pw::RectTransform* item) {
    if (item) items_.push_back({item, item->sizeDelta.x});
}

void HeaderRow::Update() {
    Apply();
}

void HeaderRow::Apply() {
    auto* rt = gameObject().GetComponent<pw::RectTransform>();
    if (!rt) return;
    const float width = rt->GetFrame().local.w;
    const float side = std::clamp((width - 2.f * (margin + gap) - minMiddleWidth) * 0.5f,
                                  std::min(minSideWidth, sideWidth), sideWidth);
    middle_ = std::max(0.f, width - 2.f * (margin + side + gap));
    if (left) left->sizeDelta.x = side;
    if (right) right->sizeDelta.x = side;
    for (const Item& item : items_) item.rt->sizeDelta.x = std::min(item.designWidth, middle_);
}

void EvenCaptions::Add(pw::Label* caption) {
    if (caption) captions_.push_back({caption, caption->style.fontSize, caption->style.minFontSize});
}

void EvenCaptions::Update() {
    // What the captions were last laid out for: a change of box, text or measurer lays them out again.
    std::vector<float>& key = scratch_;
    key.clear();
    for (const Caption& c : captions_) {
        const pw::Rect r = c.label->rectTransform() ? c.label->rectTransform()->GetFrame().local : pw::Rect{};
        key.push_back(c.label->gameObject().activeInHierarchy() ? 1.f : 0.f);
        key.push_back(r.w);
        key.push_back(r.h);
        key.push_back(static_cast<float>(c.label->text().size()));
        key.push_back(static_cast<float>(pw::TextMeasurerGeneration()));
    }
    if (key == key_) return;
    key_ = key;
    float common = 1e9f;
    for (const Caption& c : captions_) {
        c.label->style.fontSize = c.designSize;
        c.label->style.minFontSize = c.minSize;
        if (!c.label->gameObject().activeInHierarchy()) continue;
        common = std::min(common, c.label->Layout().fontSize());
    }
    if (common >= 1e9f) return;
    for (const Caption& c : captions_) {
        c.label->style.fontSize = std::min(c.designSize, common);
        c.label->style.minFontSize = std::min(c.minSize, c.label->style.fontSize);
    }
}

}  // namespace game
