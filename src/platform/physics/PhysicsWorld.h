#pragma once
// The 2D physics of one scene (Box2D inside). The engine calls FixedStep once per fixed
// step, right after every FixedUpdate of that step:
//   1. poses that scripts gave to transforms since the last step are pushed to the bodies
//      (kinematic bodies travel there, others are placed), changed collider shapes are
//      rebuilt and joints waiting for their bodies are made;
//   2. the world steps (contacts are only recorded while it is locked);
//   3. the poses of moving bodies are written back to their transforms;
//   4. the contacts are dispatched, in order: OnCollisionEnter2D / OnTriggerEnter2D for
//      contacts that began in this step, then OnCollisionStay2D once for every other pair
//      still touching (pairs of sleeping bodies excepted). Handlers run with the world
//      unlocked and may take and return pooled objects; an object or collider switched off
//      during the dispatch gets no further callbacks from it, and pairs involving it are
//      dropped.
// Metres, seconds, degrees in the interface; radians only inside.
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collision2D.h"

class b2World;
class b2Body;

namespace pw {

class Collider2D;
class Rigidbody2D;
class HingeJoint2D;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // m/s², default (0, -9.81).
    Vec2 gravity() const;
    void setGravity(Vec2 g);
    int velocityIterations() const { return velocityIterations_; }
    void setVelocityIterations(int n) { velocityIterations_ = n < 1 ? 1 : n; }
    int positionIterations() const { return positionIterations_; }
    void setPositionIterations(int n) { positionIterations_ = n < 1 ? 1 : n; }
    // Sweeps of moving bodies against static and kinematic ones so that fast bodies cannot
    // pass through thin walls. On by default; a field whose bodies are slow against thick
    // walls can switch it off, which saves a good share of every step.
    bool continuousPhysics() const;
    void setContinuousPhysics(bool on);

    void FixedStep(float dt) override;

    // Colliders overlapping `collider` (true shape overlap), the collider itself not counted,
    // written into `results` up to `capacity`. Returns the number written.
    int OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter, Collider2D** results,
                        int capacity) const;
    // Colliders overlapping the disc, on the layers of `layerMask`.
    int OverlapCircle(Vec2 center, float radius, int layerMask, Collider2D** results, int capacity) const;
    // A collider containing the point, or nullptr.
    Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers) const;
    int OverlapPointAll(Vec2 point, int layerMask, Collider2D** results, int capacity) const;

    // Counts, for tests and diagnostics.
    int bodyCount() const;
    int contactCount() const;
    int enabledBodyCount() const { return static_cast<int>(bodies_.size()); }
    // True while Box2D steps; no body may be changed then.
    bool isLocked() const;

    // The Box2D world underneath, to read (benchmarks copy it into a bare world to
    // compare). Bodies' user data are their Rigidbody2D, fixtures' their Collider2D.
    b2World& nativeWorld() const { return b2(); }

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class HingeJoint2D;
    struct Impl;

    b2World& b2() const;
    b2Body* groundBody();
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void AddJoint(HingeJoint2D* j);
    void RemoveJoint(HingeJoint2D* j);
    void ForgetBody(Rigidbody2D* rb);
    void RetryJoints(bool fromStep = false);
    std::vector<Collider2D*>& scratchColliders() { return scratch_; }

    void SyncBeforeStep(float dt);
    void SyncAfterStep();
    void CollectStays();
    void Dispatch();

    Scene& scene_;
    std::unique_ptr<Impl> impl_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    std::vector<Rigidbody2D*> bodies_;    // enabled bodies
    std::vector<Collider2D*> colliders_;  // enabled colliders
    std::vector<HingeJoint2D*> joints_;   // every live joint component
    std::vector<Collider2D*> scratch_;
    struct KinematicMove {
        Rigidbody2D* body;
        Vec2 velocity;  // what the body had before this step's travel was added
        float angularVelocity;
    };
    std::vector<KinematicMove> kinematicMoves_;
};

}  // namespace pw
