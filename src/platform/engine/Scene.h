#pragma once
// A scene: the objects of one screen of the game, laid out in code by the function it was
// registered with, plus the per-scene systems (physics world, renderer lists) and the
// object pool. Objects and systems end with the scene.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"

namespace pw {

class ObjectPool;

// A per-scene service driven by the engine: the physics world, the sprite lists.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One physics step of `dt` seconds, right after every FixedUpdate of the step.
    virtual void FixedStep(float /*dt*/) {}
};

class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }

    // A new active root object (or child of `parent`).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Destroyed at the end of the frame: OnDisable, OnDestroy, then gone, with its children.
    void Destroy(GameObject* object);
    // First object with this name, searched through the whole scene (active or not).
    GameObject* Find(std::string_view name) const;
    // Objects by path "Root/Child/Grandchild" from the roots.
    GameObject* FindPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;

    ObjectPool& pool() { return *pool_; }

    template <class T>
    T& GetSystem() {
        for (auto& [type, system] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*system);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        systems_.emplace_back(std::type_index(typeid(T)), std::move(made));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (auto& [type, system] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
        return nullptr;
    }

    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // ---- driven by the Engine ----
    void QueueStart(Component* c) { pendingStart_.push_back(c); }
    // The per-frame loops visit only enabled components of active objects, in the order they
    // were enabled; a component leaving mid-loop leaves a hole that is closed at frame end.
    void AddActive(Component* c);
    void RemoveActive(Component* c);
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunSystemsFixedStep(float dt);
    void RunUpdate();
    void RunLateUpdate();
    void RunRoutines(RoutineWait::Phase phase);
    void FlushDestroyed();
    void CompactActive();
    template <class F>
    void ForEachActiveComponent(F&& f) {
        const size_t n = active_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = active_[i];
            if (c) f(*c);
        }
    }
    size_t activeComponentCount() const { return active_.size() - activeHoles_; }
    // Unloads: every object disabled and destroyed, then the systems.
    void Unload();

private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> active_;  // enabled components of active objects; null = hole
    size_t activeHoles_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    std::unique_ptr<ObjectPool> pool_;
    bool unloaded_ = false;
};

}  // namespace pw
