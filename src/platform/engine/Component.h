#pragma once
// Behaviour attached to a GameObject. Hooks follow the usual order:
//   Awake      once, when the object is first active in the hierarchy (or at AddComponent
//              if it already is);
//   OnEnable   every time the component becomes active and enabled;
//   Start      once, before the component's first Update (or FixedUpdate);
//   FixedUpdate / physics contacts   per fixed step;  Update / LateUpdate   per frame;
//   OnDisable  every time it stops being active and enabled (its routines stop then);
//   OnDestroy  once, when the object is destroyed or its scene unloaded.
#include <coroutine>
#include <vector>

#include "platform/engine/Coroutine.h"

namespace pw {

class GameObject;
class Transform;
class Scene;
struct Collision2D;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Starts a routine that the engine resumes once per frame while it waits; runs it at once
    // up to its first wait. Routines stop when the component is disabled.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();
    bool HasRunningCoroutines() const { return !routines_.empty(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(const Collision2D&) {}
    // A tap or click landed on one of this object's colliders (and the interface did not
    // take it).
    virtual void OnMouseDown() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    // Internal transitions, called by GameObject/Scene.
    void DoAwake();
    void DoEnable();
    void DoDisable();
    void DoStart();
    void TickRoutines(RoutineWait::Phase phase);
    bool TickOne(std::coroutine_handle<Routine::promise_type> h, RoutineWait::Phase phase);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable has run and OnDisable not yet
    bool destroyed_ = false;
    std::vector<std::coroutine_handle<Routine::promise_type>> routines_;
    std::coroutine_handle<Routine::promise_type> ticking_;  // the routine running right now
    bool stopTicking_ = false;                              // it was stopped while running
    long activeSlot_ = -1;  // index in the scene's list of enabled components, -1 when not in it
};

}  // namespace pw
