#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Tween.h"

namespace pw {

RectTransform* RectTransform::Of(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return rt;
    auto* rt = object.AddComponent<RectTransform>();
    rt->Stretch();
    return rt;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    pivot = {0.5f, 0.5f};
    // With stretched anchors the pivot point is the box centre moved by half the uneven inset.
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
    sizeDelta = {-(left + right), -(top + bottom)};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect RectTransform::LayoutIn(const Rect& p) const {
    const Vec2 boxMin{p.x + anchorMin.x * p.w, p.y + anchorMin.y * p.h};
    const Vec2 boxMax{p.x + anchorMax.x * p.w, p.y + anchorMax.y * p.h};
    const Vec2 size = (boxMax - boxMin) + sizeDelta;
    const Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    const Vec2 origin = pivotPoint - size * pivot;
    return Rect(origin.x, origin.y, size.x, size.y);
}

UiFrame RectTransform::FrameIn(const UiFrame& parent) const {
    UiFrame f;
    f.local = LayoutIn(parent.local);
    // Scale about the pivot: q = pivot + s * (p - pivot), then the parent's mapping.
    const Vec2 s = transform().localScale();
    const Vec2 pv{f.local.x + pivot.x * f.local.w, f.local.y + pivot.y * f.local.h};
    f.scale = parent.scale * s;
    f.offset = parent.offset + parent.scale * (pv - s * pv);
    return f;
}

UiFrame RectTransform::GetFrame() const {
    if (ownCanvas_) return ownCanvas_->RootFrame();
    // Nearest ancestor with a RectTransform; plain objects in between pass their parent's
    // frame through.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* prt = t->gameObject().GetComponent<RectTransform>()) {
            UiFrame pf = prt->GetFrame();
            // Children are laid out in the parent's own rect, in the parent's mapping.
            UiFrame inner;
            inner.local = pf.local;
            inner.scale = pf.scale;
            inner.offset = pf.offset;
            return FrameIn(inner);
        }
    }
    return FrameIn(UiFrame{});
}

Canvas* RectTransform::GetCanvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

void RectTransform::OnDestroy() {
    TweenRunner::CancelAllFor(this);
}

}  // namespace pw
