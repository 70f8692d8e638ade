#include "platform/engine/ObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace pw {

ObjectPool::ObjectPool(Scene& scene) : scene_(scene) {
    delayed_.reserve(256);
}
ObjectPool::~ObjectPool() = default;

ObjectPool& ObjectPool::Current() {
    Scene* s = SceneManager::Get().activeScene();
    if (!s) throw std::logic_error("ObjectPool::Current: no active scene");
    return s->pool();
}

ObjectPool::Entry& ObjectPool::EntryFor(const PoolTemplate& tmpl) {
    for (auto& e : entries_)
        if (e.tmpl == &tmpl) return e;
    entries_.push_back(Entry{&tmpl, {}, {}});
    return entries_.back();
}

const ObjectPool::Entry* ObjectPool::FindEntry(const PoolTemplate& tmpl) const {
    for (auto& e : entries_)
        if (e.tmpl == &tmpl) return &e;
    return nullptr;
}

GameObject* ObjectPool::TakeInactive(const PoolTemplate& tmpl) {
    Entry& e = EntryFor(tmpl);
    GameObject* go;
    if (!e.free.empty()) {
        go = e.free.back();
        e.free.pop_back();
    } else {
        go = scene_.CreateGameObject(tmpl.name);
        go->activeSelf_ = false;  // built inactive: Awake waits for the first take
        go->poolTemplate_ = &tmpl;
        if (tmpl.build) tmpl.build(*go);
    }
    go->inPool_ = false;
    // A new generation per take makes delayed returns queued during an earlier use stale; see
    // Tick.
    ++go->poolGeneration_;
    go->poolTakenIndex_ = e.taken.size();
    e.taken.push_back(go);
    return go;
}

GameObject* ObjectPool::Take(const PoolTemplate& tmpl, Vec2 position, Transform* parent) {
    GameObject* go = TakeInactive(tmpl);
    // Parent and position are set while the object is still inactive, so OnEnable already sees it
    // in place.
    go->transform().SetParent(parent, false);
    go->transform().setPosition(position);
    go->SetActive(true);
    return go;
}

GameObject* ObjectPool::TakeUnder(const PoolTemplate& tmpl, Transform* parent) {
    GameObject* go = TakeInactive(tmpl);
    go->transform().SetParent(parent, false);
    go->SetActive(true);
    return go;
}

void ObjectPool::Prewarm(const PoolTemplate& tmpl, int count) {
    Entry& e = EntryFor(tmpl);
    // Only free instances count towards the target: with 4 free and 10 asked, 6 are built, however
    // many are out.
    while (static_cast<int>(e.free.size()) < count) {
        GameObject* go = scene_.CreateGameObject(tmpl.name);
        go->activeSelf_ = false;
        go->poolTemplate_ = &tmpl;
        go->inPool_ = true;
        if (tmpl.build) tmpl.build(*go);
        e.free.push_back(go);
    }
}

void ObjectPool::Return(GameObject* object, float delaySeconds) {
    if (!object || object->inPool_ || object->isDestroyed()) return;
    if (delaySeconds > 0.f) {
        delayed_.push_back(Delayed{object, object->poolGeneration_, Time::time() + delaySeconds});
        return;
    }
    ReturnNow(object);
}

void ObjectPool::ReturnNow(GameObject* object) {
    if (!object->poolTemplate_) {
        // Not from a pool: the closest meaning of "return" is to switch it off.
        object->SetActive(false);
        return;
    }
    Entry& e = EntryFor(*object->poolTemplate_);
    // Marked first, so a Return of the same object from its OnDisable does nothing.
    object->inPool_ = true;
    object->SetActive(false);
    // Detached only after deactivation: an object under an inactive parent could otherwise become
    // active as a root for a moment.
    object->transform().SetParent(nullptr, false);
    // Swap-remove from the taken list.
    const size_t i = object->poolTakenIndex_;
    // Of [A, B, C], returning A gives [C, B], and C's index becomes 0.
    if (i < e.taken.size() && e.taken[i] == object) {
        e.taken[i] = e.taken.back();
        e.taken[i]->poolTakenIndex_ = i;
        e.taken.pop_back();
    }
    e.free.push_back(object);
}

void ObjectPool::ReturnAll() {
    delayed_.clear();
    for (auto& e : entries_) {
        while (!e.taken.empty()) ReturnNow(e.taken.back());
    }
}

void ObjectPool::Tick() {
    if (delayed_.empty()) return;
    const double now = Time::time();
    for (size_t i = 0; i < delayed_.size();) {
        Delayed d = delayed_[i];
        if (d.dueAt <= now) {
            // Removed before the return runs, since an OnDisable may queue further delays; i stays
            // put because the last element now sits there.
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
            // Taken at generation 3 and due at 12, but returned by hand at 11 and taken again as
            // 4: the entry no longer matches and is dropped.
            if (!d.object->isDestroyed() && !d.object->inPool_ && d.object->poolGeneration_ == d.generation)
                ReturnNow(d.object);
        } else {
            ++i;
        }
    }
}

int ObjectPool::CountFree(const PoolTemplate& tmpl) const {
    const Entry* e = FindEntry(tmpl);
    return e ? static_cast<int>(e->free.size()) : 0;
}

int ObjectPool::CountTaken(const PoolTemplate& tmpl) const {
    const Entry* e = FindEntry(tmpl);
    return e ? static_cast<int>(e->taken.size()) : 0;
}

bool ObjectPool::IsInPool(const GameObject* object) const {
    return object && object->inPool_;
}

void ObjectPool::ForgetDestroyed() {
    auto dead = [](GameObject* g) { return g->isDestroyed(); };
    for (auto& e : entries_) {
        e.free.erase(std::remove_if(e.free.begin(), e.free.end(), dead), e.free.end());
        e.taken.erase(std::remove_if(e.taken.begin(), e.taken.end(), dead), e.taken.end());
        // Erasing shifts elements down, so the stored indices are renumbered for ReturnNow.
        for (size_t i = 0; i < e.taken.size(); ++i) e.taken[i]->poolTakenIndex_ = i;
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](const Delayed& d) { return d.object->isDestroyed(); }),
                   delayed_.end());
}

void ObjectPool::Clear() {
    entries_.clear();
    delayed_.clear();
}

}  // namespace pw
