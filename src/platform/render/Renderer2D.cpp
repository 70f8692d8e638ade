#include "platform/render/Renderer2D.h"

#include <algorithm>

namespace pw {

void Renderer2D::OnEnable() {
    scene().GetSystem<RenderList>().Add(this);
}

void Renderer2D::OnDisable() {
    if (auto* list = scene().FindSystem<RenderList>()) list->Remove(this);
}

RenderList::RenderList(Scene&) {
    renderers_.reserve(1024);
    cameras_.reserve(4);
}

void RenderList::Add(Renderer2D* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end()) return;
    r->enableSeq_ = ++seq_;
    renderers_.push_back(r);
}

void RenderList::Remove(Renderer2D* r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it == renderers_.end()) return;
    // Order is restored by Sort, so the last entry may take the hole.
    *it = renderers_.back();
    renderers_.pop_back();
}

void RenderList::AddCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderList::RemoveCamera(Camera* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
}

void RenderList::Sort() {
    // The key (order, enable sequence) is unique, so an unstable sort gives a stable
    // result; std::stable_sort could allocate a buffer every frame.
    std::sort(renderers_.begin(), renderers_.end(), [](const Renderer2D* a, const Renderer2D* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSeq_ < b->enableSeq_;
    });
}

}  // namespace pw
