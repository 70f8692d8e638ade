#pragma once
// Reuse of object hierarchies. Every body, effect, floating text and panel is taken from
// the pool, set up, and returned; nothing is destroyed during play.
//
// Taking re-activates the object (OnEnable runs; Awake and Start only the first time);
// returning deactivates it (OnDisable runs, its routines stop) and detaches it from its
// parent. The instance id stays the same across uses.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace pw {

class GameObject;
class Scene;
class Transform;

// A template: a name and the code that builds one instance's hierarchy under `root`
// (which is inactive while it is built). Templates must outlive the pools using them;
// declare them as statics or members of long-lived objects.
struct PoolTemplate {
    std::string name;
    std::function<void(GameObject& root)> build;
};

class ObjectPool {
public:
    explicit ObjectPool(Scene& scene);
    ~ObjectPool();

    // The pool of the active scene.
    static ObjectPool& Current();

    // Takes a free instance (building one if none is free), places it at the world
    // `position` (under `parent`, if given) and activates it.
    GameObject* Take(const PoolTemplate& tmpl, Vec2 position, Transform* parent = nullptr);
    // Takes an instance under `parent` keeping the template's own local pose (for panels).
    GameObject* TakeUnder(const PoolTemplate& tmpl, Transform* parent);
    // Returns an instance now, or after `delaySeconds` of scaled time. Returning an object
    // that is already back in the pool does nothing.
    void Return(GameObject* object, float delaySeconds = 0.f);
    // Returns every instance that is out, and cancels delayed returns.
    void ReturnAll();
    // Builds `count` instances ahead of need so the first takes do not allocate.
    void Prewarm(const PoolTemplate& tmpl, int count);

    int CountFree(const PoolTemplate& tmpl) const;
    int CountTaken(const PoolTemplate& tmpl) const;
    bool IsInPool(const GameObject* object) const;

    // Engine: runs delayed returns that are due.
    void Tick();
    // Engine: drops destroyed instances; Clear forgets everything (scene unload).
    void ForgetDestroyed();
    void Clear();

private:
    struct Entry {
        const PoolTemplate* tmpl;
        std::vector<GameObject*> free;
        std::vector<GameObject*> taken;
    };
    struct Delayed {
        GameObject* object;
        unsigned generation;
        double dueAt;
    };
    Entry& EntryFor(const PoolTemplate& tmpl);
    const Entry* FindEntry(const PoolTemplate& tmpl) const;
    GameObject* TakeInactive(const PoolTemplate& tmpl);
    void ReturnNow(GameObject* object);

    Scene& scene_;
    std::vector<Entry> entries_;
    std::vector<Delayed> delayed_;
};

}  // namespace pw
