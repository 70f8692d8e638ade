// Physics cost of the engine against bare Box2D: a field of N dynamic boxes settling in
// stacks on static ground, every body with a contact-start handler, stepped through
// Engine::Frame (0.02 s frames, so one fixed step each) beside a raw b2World holding the same
// bodies and shapes, stepped with the same iterations. Sleeping is off in both so every step
// carries the full contact load. Targets: engine <= 1.25x raw at N = 500, and no heap
// allocation in a steady-state frame ("allocs/frame"; Box2D's own block and stack
// allocators take their memory with malloc, not operator new, and reuse it).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AllocCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmupFrames = 150;  // 3 s: the stacks have landed and their contacts exist
constexpr float kHalf = 0.25f;      // half side of a box, metres
constexpr float kPitchX = 0.6f;     // columns do not touch each other
constexpr float kPitchY = 0.55f;

int Columns(int n) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
}

float BoxX(int i, int n) {
    const int cols = Columns(n);
    return (static_cast<float>(i % cols) - 0.5f * static_cast<float>(cols)) * kPitchX;
}
float BoxY(int i, int n) {
    return 0.5f + kHalf + 0.05f + static_cast<float>(i / Columns(n)) * kPitchY;
}
float GroundHalfWidth(int n) {
    return static_cast<float>(Columns(n)) * kPitchX;
}

std::uint64_t gContactStarts = 0;

class ContactStartCounter : public pw::Component {
public:
    void OnCollisionEnter2D(const pw::Collision2D& c) override {
        if (c.collider()) ++gContactStarts;
    }
};

void BuildGround(pw::Scene& s, float halfWidth) {
    pw::GameObject* ground = s.CreateGameObject("ground");
    ground->setTag("Ground");
    ground->AddComponent<pw::BoxCollider2D>(pw::Vec2{2.f * halfWidth, 1.f});
}

void BuildField(pw::Scene& s, int n) {
    BuildGround(s, GroundHalfWidth(n));
    for (int i = 0; i < n; ++i) {
        pw::GameObject* go = s.CreateGameObject("box");
        go->setTag("GrindableMaterial");
        go->transform().setPosition({BoxX(i, n), BoxY(i, n)});
        auto* rb = go->AddComponent<pw::Rigidbody2D>();
        rb->setSleepingAllowed(false);
        rb->setAngularDrag(0.f);
        go->AddComponent<pw::BoxCollider2D>(pw::Vec2{2.f * kHalf, 2.f * kHalf});
        go->AddComponent<ContactStartCounter>();
    }
}

void BM_PhysicsFieldEngine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pw::Engine engine;
    engine.scenes().RegisterScene("Field", [n](pw::Scene& s) { BuildField(s, n); });
    engine.scenes().LoadScene("Field");
    for (int i = 0; i < kWarmupFrames; ++i) engine.Frame(kStep);
    if (engine.lastFixedSteps() != 1) {
        state.SkipWithError("a frame did not run exactly one fixed step");
        return;
    }
    gContactStarts = 0;
    const std::uint64_t before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(kStep);
        ++frames;
    }
    const double perFrame = frames ? 1.0 / static_cast<double>(frames) : 0.0;
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - before) * perFrame;
    state.counters["contacts"] = engine.activeScene()->GetSystem<pw::PhysicsWorld>().contactCount();
    state.counters["starts/frame"] = static_cast<double>(gContactStarts) * perFrame;
}

void BM_PhysicsFieldRawBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.f, -9.81f));
    {
        b2BodyDef def;
        b2Body* ground = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(GroundHalfWidth(n), 0.5f);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = 0.4f;
        ground->CreateFixture(&fd);
    }
    b2PolygonShape box;
    box.SetAsBox(kHalf, kHalf);
    for (int i = 0; i < n; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(BoxX(i, n), BoxY(i, n));
        def.allowSleep = false;
        def.angularDamping = 0.f;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.f;
        fd.friction = 0.4f;
        body->CreateFixture(&fd);
    }
    for (int i = 0; i < kWarmupFrames; ++i) world.Step(kStep, 8, 3);
    const std::uint64_t before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step(kStep, 8, 3);
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    state.counters["contacts"] = world.GetContactCount();
}

// Pooling churn: every frame the oldest falling block goes back to the pool and one is
// taken at the top, so bodies are switched off and on (never made) while the field runs.
void BM_PhysicsPoolCycle(benchmark::State& state) {
    static const pw::PoolTemplate block{
        "Block", [](pw::GameObject& root) {
            root.setTag("GrindableMaterial");
            root.AddComponent<pw::Rigidbody2D>();
            root.AddComponent<pw::BoxCollider2D>(pw::Vec2{2.f * kHalf, 2.f * kHalf});
            root.AddComponent<ContactStartCounter>();
        }};
    const int n = static_cast<int>(state.range(0));
    pw::Engine engine;
    engine.scenes().RegisterScene("Field", [](pw::Scene& s) { BuildGround(s, 10.f); });
    engine.scenes().LoadScene("Field");
    pw::ObjectPool& pool = engine.activeScene()->pool();
    std::vector<pw::GameObject*> live(static_cast<size_t>(n), nullptr);
    size_t next = 0;
    auto cycle = [&] {
        if (live[next]) pool.Return(live[next]);
        const float x = static_cast<float>(next % 10) * kPitchX - 3.f;
        live[next] = pool.Take(block, {x, 20.f});
        next = (next + 1) % live.size();
        engine.Frame(kStep);
    };
    for (int i = 0; i < 2 * n + kWarmupFrames; ++i) cycle();
    const std::uint64_t before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        cycle();
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    state.counters["bodies"] = engine.activeScene()->GetSystem<pw::PhysicsWorld>().bodyCount();
}

BENCHMARK(BM_PhysicsFieldEngine)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFieldRawBox2D)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsPoolCycle)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
