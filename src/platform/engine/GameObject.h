#pragma once
// A named object in a scene: a Transform, a tag, a layer, an active flag and components.
// Objects belong to their Scene; create them with Scene::CreateGameObject or take them from
// the ObjectPool, never with new.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace pw {

class Scene;
struct PoolTemplate;

class GameObject {
public:
    GameObject(Scene* scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Unique for the process; never reused, kept while the object is pooled and taken again.
    int GetInstanceID() const { return instanceId_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const char* t) const { return tag_ == t; }
    // Physics layer index 0..31 (see Layers).
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object, then its children depth first. Inactive children are included only when
    // includeInactive is set.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            GameObject& go = child->gameObject();
            if (!includeInactive && !go.activeSelf()) continue;
            if (auto* t = go.GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children()) {
            GameObject& go = child->gameObject();
            if (!includeInactive && !go.activeSelf()) continue;
            go.GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The pool template this object was built from, or nullptr.
    const PoolTemplate* poolTemplate() const { return poolTemplate_; }
    bool isDestroyed() const { return destroyed_; }

private:
    friend class Transform;
    friend class Scene;
    friend class ObjectPool;
    void Attach(std::unique_ptr<Component> component);
    // Runs OnEnable/OnDisable through this subtree after activeInHierarchy may have changed.
    void OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy);
    void PropagateActivation(bool nowActive);
    void MarkDestroyed();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int instanceId_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    const PoolTemplate* poolTemplate_ = nullptr;
    bool inPool_ = false;          // returned and waiting to be taken again
    unsigned poolGeneration_ = 0;  // counts takes, so a stale delayed return is ignored
    size_t poolTakenIndex_ = 0;    // slot in the pool's list of taken instances
};

}  // namespace pw
