// The play field, headless, as the game lays it out (PlayFieldLayout) and runs it at 60 frames
// per second: frames of the whole game scene (game controller, spawner, grinders with their
// teeth, motors, cogs, chain, effects and the material bodies, which split as the teeth wear
// them down) against a bare Box2D world holding the same bodies, fixtures and joints (copied
// from the scene's world at the start of the timed frames), stepped with the same fixed steps,
// iterations and per-body forces, in the same run.
//   Pour/N: N blocks of all six sizes poured into the funnel from a tall hopper (bench-only
//     rails above the field), the spawner off; N = 50, 300, 1000.
//   LateGame: every element unlocked, the last one's grinders at their highest teeth, damage
//     and spin levels, a block every second, two minutes in.
//   NewGame: a new game left to itself for two hours of game time.
// Targets: scene <= 1.3x raw (Pour/300 and LateGame); no heap call in a steady frame of the
// scene beyond the raw world's ("allocs/frame": Box2D's own step allocates when an island
// outgrows its stack allocator); a new game simulated >= 500x real time in both its first and
// its last ten minutes ("x_realtime_first10", "x_realtime_last10": flat once nothing leaks or
// stays wedged; "allocs_last10", the heap calls of the last ten minutes, shows a pool or list
// still growing).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "balance/BaseCalculations.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "playfield/PlayFieldLayout.h"
#include "playfield/PlayFieldTemplates.h"
#include "playfield/SpawnController.h"

namespace {

using namespace game::field;

constexpr float kFrame = 1.f / 60.f;  // the game's frame
constexpr int kWarmupFrames = 480;    // 8 s: the pour has landed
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

// ---- The same world in bare Box2D ----

// What the game does at the collector: a body touching it leaves the world (the pool switches
// it off), so both worlds carry the same load.
class CollectorListener : public b2ContactListener {
public:
    std::vector<b2Fixture*> collectors;
    std::vector<b2Body*> collected;
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        for (b2Fixture* c : collectors) {
            if (a == c && b->GetBody()->GetType() == b2_dynamicBody) collected.push_back(b->GetBody());
            if (b == c && a->GetBody()->GetType() == b2_dynamicBody) collected.push_back(a->GetBody());
        }
    }
};

// A copy of the scene's Box2D world: every enabled body with its fixtures and state, the
// hinge joints with their motors, and the per-step forces the material bodies apply.
struct RawWorld {
    struct Pull {
        b2Body* body;
        b2Vec2 force;
        bool smallest;
    };
    std::unique_ptr<b2World> world;
    std::vector<Pull> pulls;
    CollectorListener listener;
    int velocityIterations = 8, positionIterations = 3;
    float fixedStep = 0.02f;
    double pending = 0.0;

    explicit RawWorld(pw::PhysicsWorld& scene) {
        b2World& from = scene.nativeWorld();
        world = std::make_unique<b2World>(from.GetGravity());
        world->SetContinuousPhysics(from.GetContinuousPhysics());
        velocityIterations = scene.velocityIterations();
        positionIterations = scene.positionIterations();
        fixedStep = pw::Time::fixedDeltaTime();
        std::unordered_map<b2Body*, b2Body*> copies;
        for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
            if (!b->IsEnabled()) continue;  // pooled
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearVelocity = b->GetLinearVelocity();
            def.angularVelocity = b->GetAngularVelocity();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.gravityScale = b->GetGravityScale();
            def.fixedRotation = b->IsFixedRotation();
            def.bullet = b->IsBullet();
            def.awake = b->IsAwake();
            def.allowSleep = b->IsSleepingAllowed();
            b2Body* copy = world->CreateBody(&def);
            copies[b] = copy;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                b2Fixture* made = copy->CreateFixture(&fd);
                const auto* collider = reinterpret_cast<const pw::Collider2D*>(f->GetUserData().pointer);
                if (collider && collider->gameObject().CompareTag(
                                    std::string(game::BaseCalculations::DespawnTag).c_str()))
                    listener.collectors.push_back(made);
            }
            b2MassData mass;
            b->GetMassData(&mass);
            copy->SetMassData(&mass);
            const auto* rb = reinterpret_cast<const pw::Rigidbody2D*>(b->GetUserData().pointer);
            if (rb && def.type == b2_dynamicBody)
                if (auto* m = rb->gameObject().GetComponent<game::MaterialPrefab>())
                    pulls.push_back({copy, b2Vec2(m->gravity.x, m->gravity.y),
                                     m->materialSize == game::MaterialSize::SizeSmallest});
        }
        for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
            if (j->GetType() != e_revoluteJoint) continue;
            auto a = copies.find(j->GetBodyA()), b = copies.find(j->GetBodyB());
            if (a == copies.end() || b == copies.end()) continue;
            const auto* r = static_cast<const b2RevoluteJoint*>(j);
            b2RevoluteJointDef jd;
            jd.bodyA = a->second;
            jd.bodyB = b->second;
            jd.localAnchorA = r->GetLocalAnchorA();
            jd.localAnchorB = r->GetLocalAnchorB();
            jd.referenceAngle = r->GetReferenceAngle();
            jd.enableMotor = r->IsMotorEnabled();
            jd.motorSpeed = r->GetMotorSpeed();
            jd.maxMotorTorque = r->GetMaxMotorTorque();
            jd.enableLimit = r->IsLimitEnabled();
            jd.lowerAngle = r->GetLowerLimit();
            jd.upperAngle = r->GetUpperLimit();
            jd.collideConnected = r->GetCollideConnected();
            world->CreateJoint(&jd);
        }
        listener.collected.reserve(pulls.size() + 16);
        world->SetContactListener(&listener);
    }
    RawWorld(const RawWorld&) = delete;
    RawWorld& operator=(const RawWorld&) = delete;

    // One game frame: as many fixed steps as the engine takes for it.
    void Frame(float dt) {
        pending += dt;
        while (pending >= fixedStep) {
            pending -= fixedStep;
            for (const Pull& p : pulls) {
                if (!p.body->IsEnabled()) continue;
                if (p.smallest) {
                    const b2Vec2 at = p.body->GetPosition();
                    const float len = at.Length();
                    if (len > 0.f) p.body->ApplyForceToCenter({4.f * (-at.x / len), 0.f}, true);
                }
                p.body->ApplyForceToCenter(p.force, true);
            }
            world->Step(fixedStep, velocityIterations, positionIterations);
            for (b2Body* body : listener.collected) body->SetEnabled(false);
            listener.collected.clear();
        }
    }
    int Bodies() const {
        int n = 0;
        for (const Pull& p : pulls) n += p.body->IsEnabled() ? 1 : 0;
        return n;
    }
};

// Times frames of the scene, or of a raw copy of its world made after the warm-up.
void TimeFrames(benchmark::State& state, pw::Engine& engine, bool raw) {
    pw::Scene& scene = *engine.activeScene();
    std::unique_ptr<RawWorld> copy;
    if (raw) copy = std::make_unique<RawWorld>(scene.GetSystem<pw::PhysicsWorld>());
    const std::uint64_t before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (copy)
            copy->Frame(kFrame);
        else
            engine.Frame(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    state.counters["bodies"] = copy ? copy->Bodies() : ActiveBodies();
    state.counters["contacts"] =
        copy ? copy->world->GetContactCount() : scene.GetSystem<pw::PhysicsWorld>().contactCount();
}

void Pour(benchmark::State& state, bool raw) {
    const int n = static_cast<int>(state.range(0));
    NewGameFolder();
    pw::Random::Seed(5);
    {
        pw::Engine engine;
        engine.scenes().RegisterScene(game::GameController::GameScene, bench::BuildFieldScene);
        engine.scenes().LoadScene(game::GameController::GameScene);
        pw::Scene& scene = *engine.activeScene();
        AddHopper(scene);
        // The bench's bodies are the only ones: the spawner would add a few over the run.
        scene.Find("SpawnController")->GetComponent<game::SpawnController>()->setEnabled(false);
        WarmPools(scene, n);
        Pour(scene, n);
        for (int i = 0; i < kWarmupFrames; ++i) engine.Frame(kFrame);
        TimeFrames(state, engine, raw);
    }
    game::SaveGameController::ResetForTests();
}

void BM_PlayFieldPour(benchmark::State& state) {
    Pour(state, false);
}
void BM_PlayFieldPourRawBox2D(benchmark::State& state) {
    Pour(state, true);
}

void LateGame(benchmark::State& state, bool raw) {
    NewGameFolder();
    bench::WriteLateGame();
    pw::Random::Seed(7);
    {
        pw::Engine engine;
        engine.scenes().RegisterScene(game::GameController::GameScene, bench::BuildFieldScene);
        engine.scenes().LoadScene(game::GameController::GameScene);
        WarmPools(*engine.activeScene(), 60);
        for (int i = 0; i < static_cast<int>(120.f / kFrame); ++i) engine.Frame(kFrame);
        TimeFrames(state, engine, raw);
    }
    game::SaveGameController::ResetForTests();
}

void BM_PlayFieldLateGame(benchmark::State& state) {
    LateGame(state, false);
}
void BM_PlayFieldLateGameRawBox2D(benchmark::State& state) {
    LateGame(state, true);
}

// A new game left to itself for two hours of game time at 60 frames per second, the spawner
// on: the speed of its first, second and last ten minutes.
void BM_PlayFieldNewGame(benchmark::State& state) {
    constexpr int kTenMinutes = static_cast<int>(600.f / kFrame);
    constexpr int kTwoHours = 12 * kTenMinutes;
    double first = 0.0, second = 0.0, last = 0.0, cash = 0.0;
    int bodies = 0;
    std::uint64_t allocs0 = 0, allocsLast = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NewGameFolder();
        pw::Random::Seed(11);
        state.ResumeTiming();
        {
            pw::Engine engine;
            engine.scenes().RegisterScene(game::GameController::GameScene, bench::BuildFieldScene);
            engine.scenes().LoadScene(game::GameController::GameScene);
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kTwoHours; ++i) {
                if (i == kTenMinutes) {
                    first = 600.0 /
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    start = std::chrono::steady_clock::now();
                } else if (i == 2 * kTenMinutes) {
                    // The first ten minutes fill an empty field; from the second on it is at its
                    // working load, which the last ten minutes should match.
                    second = 600.0 /
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                } else if (i == kTwoHours - kTenMinutes) {
                    start = std::chrono::steady_clock::now();
                    allocs0 = bench::Allocations();
                }
                engine.Frame(kFrame);
            }
            last = 600.0 / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            allocsLast = bench::Allocations() - allocs0;
            cash = game::SaveGameController::GetCurrentCash();
            bodies = ActiveBodies();
        }
        game::SaveGameController::ResetForTests();
    }
    state.counters["x_realtime_first10"] = first;
    state.counters["x_realtime_second10"] = second;
    state.counters["x_realtime_last10"] = last;
    state.counters["cash"] = cash;
    state.counters["bodies_at_end"] = bodies;
    // Heap calls of the last ten minutes: a pool or a list still growing after two hours.
    state.counters["allocs_last10"] = static_cast<double>(allocsLast);
}

// A fixed number of timed frames: the teeth wear the pile down as the frames pass, so a count
// left to the benchmark library would time a different load in every run.
constexpr int kPourFrames = 600;       // 10 s after the landing
constexpr int kLateGameFrames = 3600;  // the third minute
BENCHMARK(BM_PlayFieldPour)
    ->Arg(50)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kPourFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFieldPourRawBox2D)
    ->Arg(50)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kPourFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFieldLateGame)->Iterations(kLateGameFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFieldLateGameRawBox2D)->Iterations(kLateGameFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFieldNewGame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
