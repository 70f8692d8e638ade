#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/ObjectPool.h"

namespace pw {

Scene::Scene(std::string name) : name_(std::move(name)), pool_(std::make_unique<ObjectPool>(*this)) {
    active_.reserve(1024);
    pendingStart_.reserve(256);
    startBatch_.reserve(256);
}

Scene::~Scene() {
    Unload();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    // Each object is allocated on its own, so pointers to it survive growth of the vector.
    objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->isDestroyed()) return;
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) == pendingDestroy_.end())
        pendingDestroy_.push_back(object);
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->isDestroyed() && o->name() == name) return o.get();
    return nullptr;
}

// For "UI/Panel/Title" the head is "UI" and the rest goes down one child at a time. Only the first
// root with the head's name is followed, with no second try at a namesake.
GameObject* Scene::FindPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    GameObject* current = nullptr;
    for (const auto& o : objects_)
        if (!o->isDestroyed() && !o->transform().parent() && o->name() == head) {
            current = o.get();
            break;
        }
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    while (current && !rest.empty()) {
        const size_t s = rest.find('/');
        const std::string part(rest.substr(0, s));
        Transform* t = current->transform().Find(part.c_str());
        current = t ? &t->gameObject() : nullptr;
        rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
    }
    return current;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->isDestroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

void Scene::RunPendingStarts() {
    // A Start may enable further components; they start in the same pass, a few rounds deep.
    for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
        // Swapping lets a Start queue more components without disturbing the batch being walked,
        // and keeps both buffers' capacity. What is left after 8 rounds waits for the next call.
        startBatch_.swap(pendingStart_);
        pendingStart_.clear();
        for (Component* c : startBatch_)
            if (!c->destroyed_) c->DoStart();
        startBatch_.clear();
    }
}

void Scene::RunFixedUpdate() {
    // The count is fixed up front: a component enabled during the pass is appended past n and
    // first visited by a later loop. The other loops do the same. Indexing also survives a
    // reallocation of the list.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = active_[i];
        if (c && c->started_) c->FixedUpdate();
    }
}

void Scene::RunSystemsFixedStep(float dt) {
    for (auto& entry : systems_) entry.second->FixedStep(dt);
}

void Scene::RunUpdate() {
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = active_[i];
        if (c && c->started_) c->Update();
    }
}

void Scene::RunLateUpdate() {
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = active_[i];
        if (c && c->started_) c->LateUpdate();
    }
}

void Scene::RunRoutines(RoutineWait::Phase phase) {
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = active_[i];
        if (c && !c->routines_.empty()) c->TickRoutines(phase);
    }
}

void Scene::AddActive(Component* c) {
    if (c->activeSlot_ >= 0) return;
    c->activeSlot_ = static_cast<long>(active_.size());
    active_.push_back(c);
}

void Scene::RemoveActive(Component* c) {
    if (c->activeSlot_ < 0) return;
    active_[static_cast<size_t>(c->activeSlot_)] = nullptr;
    c->activeSlot_ = -1;
    ++activeHoles_;
}

void Scene::CompactActive() {
    if (activeHoles_ == 0) return;
    size_t out = 0;
    for (Component* c : active_) {
        if (!c) continue;
        // [A, null, C] becomes [A, C] and C's slot goes from 2 to 1, keeping the order of
        // enabling.
        c->activeSlot_ = static_cast<long>(out);
        active_[out++] = c;
    }
    active_.resize(out);
    activeHoles_ = 0;
}

void Scene::FlushDestroyed() {
    CompactActive();
    if (pendingDestroy_.empty()) return;
    // Destroying may queue more (an OnDestroy destroying another object): loop until calm.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (GameObject* go : batch) {
            if (go->isDestroyed()) continue;
            go->MarkDestroyed();
            go->transform().SetParent(nullptr, true);
        }
    }
    auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone),
                        pendingStart_.end());
    pool_->ForgetDestroyed();
    CompactActive();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->isDestroyed(); }),
                   objects_.end());
}

void Scene::Unload() {
    // Runs from both SceneManager and the destructor; the second call does nothing.
    if (unloaded_) return;
    unloaded_ = true;
    for (auto& o : objects_)
        if (!o->transform().parent()) o->MarkDestroyed();
    pool_->Clear();
    pendingStart_.clear();
    pendingDestroy_.clear();
    active_.clear();
    activeHoles_ = 0;
    objects_.clear();
    // Systems go last so components can still reach them while being destroyed.
    systems_.clear();
}

}  // namespace pw
