// The play field, headless: one frame of the whole game scene (game controller, spawner,
// grinders with their teeth, motors, cogs, chain, effects and N material bodies) against a raw
// Box2D world holding the same bodies and shapes, stepped directly with the same iterations
// and the same per-body forces, in the same run. N = 50, 300, 1000 blocks of all six
// sizes, poured into the funnel from a tall hopper (bench-only rails above the field) so that
// they all rest on the grinders. Targets: scene <= 1.3x raw at 300, no heap allocation in a
// steady-state frame ("allocs/frame"), and a new game's field simulated >= 500x real time
// ("x_realtime" of BM_PlayFieldNewGame).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "playfield/PlayFieldLayout.h"
#include "playfield/PlayFieldTemplates.h"
#include "playfield/SpawnController.h"
#include "shell/GameController.h"

namespace {

using namespace game::field;

constexpr float kStep = 0.02f;
constexpr int kWarmupFrames = 400;  // 8 s: the pour has landed
constexpr float kDeg = 0.017453292519943295f;
constexpr float kHopperTop = 140.f;  // m, top of the bench rails
constexpr float kPourPitch = 0.95f;  // m between poured blocks

game::MaterialSize PourSize(int i) {
    return static_cast<game::MaterialSize>(5 - i % 6);
}
float PourX(int i) {
    return -4.6f + kPourPitch * static_cast<float>(i % 10);
}
float PourY(int i) {
    return 3.5f + kPourPitch * static_cast<float>(i / 10);
}

// A fresh data folder with a new game, shared by every benchmark of this file; the previous
// one is removed, and the last when the program ends.
void NewGameFolder() {
    static std::optional<bench::TempDataDir> dir;
    dir.reset();
    dir.emplace();
    pw::Log::SetEchoToStderr(false);
}

// The game scene as the game lays it out: the controller first, then the field.
void BuildGameScene(pw::Scene& s) {
    auto* controller = s.CreateGameObject("GameController")->AddComponent<game::GameController>();
    // No autosave (disk writes) inside a timed frame; the save benchmarks measure it.
    controller->saveCooldown = 1e9f;
    controller->currentSaveCooldown = 1e9f;
    const game::PlayFieldRefs refs = game::BuildPlayField(s);
    controller->motor1 = refs.motor1;
    controller->motor2 = refs.motor2;
    controller->spinLeftCog = refs.spinLeftCog;
    controller->spinRightCog = refs.spinRightCog;
    controller->backgroundCogLeft = refs.backgroundCogLeft;
    controller->backgroundCogRight = refs.backgroundCogRight;
    controller->gemExplosionArea = refs.gemExplosionArea;
}

void AddHopper(pw::Scene& s) {
    for (float side : {-1.f, 1.f}) {
        pw::GameObject* rail = s.CreateGameObject("BenchRail");
        rail->transform().setPosition(
            {side * (kSideWallX + 0.5f * kWallThickness), 0.5f * (10.f + kHopperTop)});
        rail->AddComponent<pw::BoxCollider2D>(pw::Vec2{kWallThickness, kHopperTop - 10.f});
    }
}

// Lets the pool serve a load of this size once (bodies of every size, registered as the
// spawner and splits register them, and the bursts), so that the timed frames run on a pool
// that no longer grows: the steady state of a field that has been playing for a while.
void WarmPools(pw::Scene& s, int n) {
    auto* materials = game::MaterialController::Instance;
    std::vector<pw::GameObject*> taken;
    for (int size = 0; size <= 5; ++size) {
        const auto ms = static_cast<game::MaterialSize>(size);
        for (int i = 0; i < n / 2 + 16; ++i) {
            pw::GameObject* go = s.pool().Take(*materials->GetMaterialSize(ms), {0.f, 500.f + 2.f * i});
            materials->AddMaterialToList(go->GetComponent<game::MaterialPrefab>()->SetupLargest(ms));
            taken.push_back(go);
        }
        for (int i = 0; i < 16; ++i)
            taken.push_back(s.pool().Take(*materials->GetGemMaterialSize(ms), {0.f, 900.f}));
    }
    for (const pw::PoolTemplate* burst :
         {&game::PlayFieldTemplates::MaterialBreak(), &game::PlayFieldTemplates::BigMaterialBreak(),
          &game::PlayFieldTemplates::GemExplosionFromGrinder()})
        for (int i = 0; i < 24; ++i) taken.push_back(s.pool().Take(*burst, {0.f, 900.f}));
    for (pw::GameObject* go : taken) s.pool().Return(go);
}

void Pour(pw::Scene& s, int n) {
    auto* materials = game::MaterialController::Instance;
    for (int i = 0; i < n; ++i) {
        pw::GameObject* go = s.pool().Take(*materials->GetMaterialSize(PourSize(i)), {PourX(i), PourY(i)});
        go->transform().setRotation(0.f);
        auto* block = go->GetComponent<game::MaterialPrefab>();
        block->SetupLargest(PourSize(i));
        materials->AddMaterialToList(block);
    }
}

int ActiveBodies() {
    int n = 0;
    for (const auto& [id, body] : game::MaterialController::Instance->instantiatedObject)
        if (body->gameObject().activeInHierarchy()) ++n;
    return n;
}

void BM_PlayFieldScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NewGameFolder();
    pw::Random::Seed(5);
    {
        pw::Engine engine;
        engine.scenes().RegisterScene(game::GameController::GameScene, BuildGameScene);
        engine.scenes().LoadScene(game::GameController::GameScene);
        pw::Scene& scene = *engine.activeScene();
        AddHopper(scene);
        // The bench's bodies are the only ones: the spawner would add a few over the run.
        scene.Find("SpawnController")->GetComponent<game::SpawnController>()->setEnabled(false);
        WarmPools(scene, n);
        Pour(scene, n);
        for (int i = 0; i < kWarmupFrames; ++i) engine.Frame(kStep);
        const std::uint64_t before = bench::Allocations();
        std::int64_t frames = 0;
        for (auto _ : state) {
            engine.Frame(kStep);
            ++frames;
        }
        state.counters["allocs/frame"] =
            frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
        state.counters["bodies"] = ActiveBodies();
        state.counters["contacts"] = scene.GetSystem<pw::PhysicsWorld>().contactCount();
    }
    game::SaveGameController::ResetForTests();
}

// ---- The same world in bare Box2D ----

b2Body* StaticBox(b2World& w, b2Vec2 centre, b2Vec2 size, float degrees, bool sensor = false) {
    b2BodyDef def;
    def.position = centre;
    def.angle = degrees * kDeg;
    b2Body* body = w.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f * size.x, 0.5f * size.y);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = 0.3f;
    fd.isSensor = sensor;
    body->CreateFixture(&fd);
    return body;
}

void Plate(b2World& w, b2Vec2 a, b2Vec2 b) {
    const b2Vec2 d = b - a;
    StaticBox(w, 0.5f * (a + b), {d.Length(), kWallThickness}, std::atan2(d.y, d.x) / kDeg);
}

b2Body* RawGrinder(b2World& w, float x, bool rotateLeft) {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(x, kGrinderY);
    def.angularVelocity = (rotateLeft ? -1.f : 1.f) * game::GrinderCalculations::SpinSpeed() * kDeg;
    b2Body* body = w.CreateBody(&def);
    b2CircleShape core;
    core.m_radius = kGrinderCoreRadius;
    b2FixtureDef fd;
    fd.shape = &core;
    fd.friction = kGrinderFriction;
    body->CreateFixture(&fd);
    // One tooth (a new game's tooth count) at angle 0, pointing outwards.
    const float hb = 0.5f * kToothBaseWidth, ht = 0.5f * kToothTipWidth;
    const float r0 = kToothRingRadius - kToothSink, r1 = kToothRingRadius + kToothHeight;
    b2Vec2 pts[4] = {{r0, hb}, {r0, -hb}, {r1, -ht}, {r1, ht}};
    b2PolygonShape tooth;
    tooth.Set(pts, 4);
    fd.shape = &tooth;
    fd.friction = kToothFriction;
    body->CreateFixture(&fd);
    return body;
}

void RawMotorWheel(b2World& w, float x, float speed) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x, kMotorWheelY);
    def.gravityScale = 0.f;
    b2Body* body = w.CreateBody(&def);
    b2CircleShape c;
    c.m_radius = kMotorWheelRadius * 0.8f;
    body->CreateFixture(&c, 1.f);
    b2BodyDef groundDef;
    b2Body* ground = w.CreateBody(&groundDef);
    b2RevoluteJointDef jd;
    jd.Initialize(ground, body, body->GetPosition());
    jd.enableMotor = true;
    jd.motorSpeed = speed * kDeg;
    jd.maxMotorTorque = kMotorMaxTorque;
    w.CreateJoint(&jd);
}

// What the game does at the collector: a body touching it leaves the world (the pool switches
// it off), so both worlds carry the same load.
class CollectorListener : public b2ContactListener {
public:
    b2Fixture* collector = nullptr;
    std::vector<b2Body*> collected;
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a == collector && b->GetBody()->GetType() == b2_dynamicBody) collected.push_back(b->GetBody());
        if (b == collector && a->GetBody()->GetType() == b2_dynamicBody) collected.push_back(a->GetBody());
    }
};

void BM_PlayFieldRawBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NewGameFolder();
    game::SaveGameController::Setup();
    game::SaveGameController::LoadLocalGame();
    b2World world(b2Vec2(0.f, -9.81f));
    const float t = kWallThickness;
    for (float s : {-1.f, 1.f}) {
        Plate(world, {s * (kSideWallX + 0.5f * t), kFunnelTopY - 0.2f}, {s * (kSideWallX + 0.5f * t), 11.f});
        Plate(world, {s * (kSideWallX + 0.1f), kFunnelTopY}, {s * kFunnelBottomX, kFunnelBottomY});
        StaticBox(world, {s * (kSideWallX + 0.5f * t), 0.5f * (10.f + kHopperTop)}, {t, kHopperTop - 10.f},
                  0.f);
        StaticBox(world, {s * kSpawnAreaX, kSpawnAreaY}, {kSpawnAreaWidth, kSpawnAreaHeight}, 0.f, true);
    }
    CollectorListener listener;
    listener.collected.reserve(static_cast<size_t>(n));
    listener.collector =
        StaticBox(world, {0.f, kCollectorY}, {kCollectorWidth, kCollectorHeight}, 0.f)->GetFixtureList();
    world.SetContactListener(&listener);
    RawGrinder(world, -kGrinderX, kLeftGrinderRotatesLeft);
    RawGrinder(world, kGrinderX, kRightGrinderRotatesLeft);
    RawMotorWheel(world, -kMotorWheelX, kMotorSpeed);
    RawMotorWheel(world, kMotorWheelX, -kMotorSpeed);

    struct Block {
        b2Body* body;
        b2Vec2 pull;
        bool smallest;
    };
    std::vector<Block> blocks;
    blocks.reserve(static_cast<size_t>(n));
    const float gravity =
        game::MaterialCalculations::GetCurrentGravity(game::MaterialCalculations::ElementType());
    for (int i = 0; i < n; ++i) {
        const float side = BlockSide(PourSize(i));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(PourX(i), PourY(i));
        def.gravityScale = kBlockGravityScale;
        def.linearDamping = kBlockDrag;
        def.angularDamping = kBlockAngularDrag;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f * side, 0.5f * side);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = kBlockMass / (side * side);
        fd.friction = kBlockFriction;
        fd.restitution = kBlockRestitution;
        body->CreateFixture(&fd);
        blocks.push_back({body, {0.f, -gravity}, PourSize(i) == game::MaterialSize::SizeSmallest});
    }
    auto step = [&] {
        for (const Block& b : blocks) {
            if (!b.body->IsEnabled()) continue;
            if (b.smallest) {
                const b2Vec2 p = b.body->GetPosition();
                const float len = p.Length();
                if (len > 0.f) b.body->ApplyForceToCenter({4.f * (-p.x / len), 0.f}, true);
            }
            b.body->ApplyForceToCenter(b.pull, true);
        }
        world.Step(kStep, kVelocityIterations, kPositionIterations);
        for (b2Body* body : listener.collected) body->SetEnabled(false);
        listener.collected.clear();
    };
    for (int i = 0; i < kWarmupFrames; ++i) step();
    const std::uint64_t before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    int enabled = 0;
    for (const Block& b : blocks) enabled += b.body->IsEnabled() ? 1 : 0;
    state.counters["bodies"] = enabled;
    state.counters["contacts"] = world.GetContactCount();
    game::SaveGameController::ResetForTests();
}

// A new game left to itself: ten minutes of game time from the first frame, the spawner on.
void BM_PlayFieldNewGame(benchmark::State& state) {
    constexpr int kFrames = 600 * 50;
    double simulated = 0.0, wall = 0.0;
    double cash = 0.0;
    int bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NewGameFolder();
        pw::Random::Seed(11);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            pw::Engine engine;
            engine.scenes().RegisterScene(game::GameController::GameScene, BuildGameScene);
            engine.scenes().LoadScene(game::GameController::GameScene);
            for (int i = 0; i < kFrames; ++i) engine.Frame(kStep);
            cash = game::SaveGameController::GetCurrentCash();
            bodies = ActiveBodies();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += kFrames * kStep;
        game::SaveGameController::ResetForTests();
    }
    state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["cash"] = cash;
    state.counters["bodies_at_end"] = bodies;
}

BENCHMARK(BM_PlayFieldScene)->Arg(50)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFieldRawBox2D)->Arg(50)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFieldNewGame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
