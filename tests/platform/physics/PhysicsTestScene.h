/*
 * Gives each test its own engine with a scene built by a lambda, and drives it by hand. Load has
 * to come first, because scene() dereferences the active scene and world() goes through it. The
 * test then changes objects and calls Step, which feeds frames to the engine. ContactLog
 * components write callbacks into a vector owned by the test, and Count reads it back.
 */
#pragma once
// Helpers for the physics tests: a scene on the real engine, stepped one fixed step per
// frame, and builders for the usual bodies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace physics_test {

// One entry per contact callback, in the order they arrived.
struct ContactEvent {
    enum class Kind { Enter, Stay, Trigger };
    Kind kind;
    std::string receiver;
    std::string other;
    std::string otherTag;
    long long frame;
    // Also false when the scene has no physics world.
    bool worldLocked;
    pw::Vec2 normal;
    pw::Vec2 relativeVelocity;
};

class ContactLog : public pw::Component {
public:
    explicit ContactLog(std::vector<ContactEvent>* log) : log_(log) {}
    void OnCollisionEnter2D(const pw::Collision2D& c) override { Add(ContactEvent::Kind::Enter, c); }
    void OnCollisionStay2D(const pw::Collision2D& c) override { Add(ContactEvent::Kind::Stay, c); }
    void OnTriggerEnter2D(const pw::Collision2D& c) override { Add(ContactEvent::Kind::Trigger, c); }

private:
    void Add(ContactEvent::Kind kind, const pw::Collision2D& c) {
        auto* world = scene().FindSystem<pw::PhysicsWorld>();
        // Names and tags are stored as strings, so an entry stays readable after its objects are
        // renamed or returned to a pool.
        log_->push_back({kind, gameObject().name(), c.gameObject().name(), c.otherTag(),
                         pw::Time::frameCount(), world && world->isLocked(), c.normal(),
                         c.relativeVelocity()});
    }
    // Not owned; the vector must outlive the component.
    std::vector<ContactEvent>* log_;
};

// A negative frame, the default, counts matches from all frames.
inline int Count(const std::vector<ContactEvent>& log, ContactEvent::Kind kind, const std::string& receiver,
                 long long frame = -1) {
    int n = 0;
    for (const auto& e : log)
        if (e.kind == kind && e.receiver == receiver && (frame < 0 || e.frame == frame)) ++n;
    return n;
}

class PhysicsTest : public ::testing::Test {
protected:
    // Ignored layer pairs are static state, so without this they would carry over into the next
    // test.
    void TearDown() override { pw::Physics2D::ResetLayerCollisions(); }

    void Load(std::function<void(pw::Scene&)> build) {
        engine.scenes().RegisterScene("T", std::move(build));
        engine.scenes().LoadScene("T");
    }
    pw::Scene& scene() { return *engine.activeScene(); }
    pw::PhysicsWorld& world() { return scene().GetSystem<pw::PhysicsWorld>(); }
    // Frames of exactly one fixed step each.
    void Step(int frames = 1) {
        // At a time scale of 1, Step(50) with 0.02 s steps simulates one second.
        for (int i = 0; i < frames; ++i) engine.Frame(pw::Time::fixedDeltaTime());
    }

    // No Rigidbody2D is added, so the collider sits on a static body.
    static pw::GameObject* StaticBox(pw::Scene& s, const std::string& name, pw::Vec2 at, pw::Vec2 size,
                                     const std::string& tag = "Untagged") {
        pw::GameObject* go = s.CreateGameObject(name);
        go->setTag(tag);
        go->transform().setPosition(at);
        go->AddComponent<pw::BoxCollider2D>(size);
        return go;
    }
    static pw::GameObject* DynamicBox(pw::Scene& s, const std::string& name, pw::Vec2 at, pw::Vec2 size,
                                      const std::string& tag = "Untagged") {
        pw::GameObject* go = s.CreateGameObject(name);
        go->setTag(tag);
        go->transform().setPosition(at);
        // Added before the collider, so that the box joins this body at once.
        go->AddComponent<pw::Rigidbody2D>();
        go->AddComponent<pw::BoxCollider2D>(size);
        return go;
    }

    pw::Engine engine;
};

}  // namespace physics_test
