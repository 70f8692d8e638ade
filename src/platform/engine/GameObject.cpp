#include "platform/engine/GameObject.h"

#include "platform/engine/Scene.h"

namespace pw {
namespace {
int nextInstanceId = 1;
}

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), instanceId_(nextInstanceId++), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed_) return;
    const bool was = activeInHierarchy();
    activeSelf_ = value;
    OnHierarchyActiveMaybeChanged(was);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy) {
    const bool now = activeInHierarchy();
    if (now != wasActiveInHierarchy) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool nowActive) {
    // Called on the root of a subtree whose activeInHierarchy changed; children that are
    // inactive themselves did not change and are skipped.
    if (destroyed_) return;
    if (nowActive) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->enabled_) continue;
            c->DoAwake();
            if (!activeInHierarchy()) return;  // Awake switched us off again
            c->DoEnable();
            if (!activeInHierarchy()) return;
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->DoDisable();
    }
    // By index, without a copy (pooled hierarchies are switched often): a child that an
    // OnEnable/OnDisable re-parents away may be skipped, which is what it asked for.
    const auto& kids = transform_.children();
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject& child = kids[i]->gameObject();
        if (child.activeSelf_) child.PropagateActivation(nowActive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy() && !destroyed_) {
        c->DoAwake();
        if (c->enabled_ && activeInHierarchy()) c->DoEnable();
    }
}

void GameObject::MarkDestroyed() {
    if (destroyed_) return;
    if (activeInHierarchy())
        for (auto& c : components_) c->DoDisable();
    for (auto& c : components_) {
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
    }
    destroyed_ = true;
    for (Transform* child : transform_.children()) child->gameObject().MarkDestroyed();
}

}  // namespace pw
