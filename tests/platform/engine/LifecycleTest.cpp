// Lifecycle order, pooling and scene switching on the real engine loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace {

// Global rather than kept in the recorders, so that the OnDestroy entries can still be read when
// the components are gone.
std::vector<std::string> journal;

class Recorder : public pw::Component {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { journal.push_back(id_ + ".Awake"); }
    void OnEnable() override { journal.push_back(id_ + ".OnEnable"); }
    void Start() override { journal.push_back(id_ + ".Start"); }
    // Frame calls are counted instead of written to the journal, so the tests can compare the
    // journal's exact contents however many frames they run.
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { journal.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id_ + ".OnDestroy"); }
    int updates = 0;
    int fixedUpdates = 0;

private:
    std::string id_;
};

class EngineTest : public ::testing::Test {
protected:
    // The previous test's engine is destroyed after its test body and may add entries then, so
    // clearing at the start is what counts.
    void SetUp() override { journal.clear(); }
    pw::Engine engine;
    // The builder has run by the time this returns, so pointers it assigns through captured
    // references can be used straight away.
    void Load(std::function<void(pw::Scene&)> build) {
        engine.scenes().RegisterScene("Test", std::move(build));
        engine.scenes().LoadScene("Test");
    }
    pw::Scene& scene() { return *engine.activeScene(); }
};

TEST_F(EngineTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    Recorder* r = nullptr;
    Load([&](pw::Scene& s) { r = s.CreateGameObject("a")->AddComponent<Recorder>("a"); });
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.Frame(1 / 60.f);
    // Start and the first Update fall into the same frame.
    EXPECT_EQ(journal.back(), "a.Start");
    EXPECT_EQ(r->updates, 1);
}

TEST_F(EngineTest, InactiveObjectAwakesOnFirstActivationAndStartsOnce) {
    pw::GameObject* go = nullptr;
    Recorder* r = nullptr;
    Load([&](pw::Scene& s) {
        go = s.CreateGameObject("a");
        go->SetActive(false);
        r = go->AddComponent<Recorder>("a");
    });
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    engine.Frame(1 / 60.f);
    go->SetActive(false);
    go->SetActive(true);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"}));
    EXPECT_EQ(r->updates, 2);
}

TEST_F(EngineTest, ChildFollowsParentActivation) {
    pw::GameObject* parent = nullptr;
    Load([&](pw::Scene& s) {
        parent = s.CreateGameObject("p");
        s.CreateGameObject("c", &parent->transform())->AddComponent<Recorder>("c");
    });
    // Drops the entries from building the scene, leaving just what the parent's switching causes.
    journal.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    // The child's own flag was not touched, yet its component is notified in both directions.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(EngineTest, PoolReturnDisablesAndReuseKeepsInstanceId) {
    static const pw::PoolTemplate tmpl{"Block",
                                       [](pw::GameObject& root) { root.AddComponent<Recorder>("b"); }};
    Load([](pw::Scene&) {});
    pw::ObjectPool& pool = scene().pool();
    pw::GameObject* first = pool.Take(tmpl, {3.f, 4.f});
    const int id = first->GetInstanceID();
    EXPECT_EQ(first->transform().position(), pw::Vec2(3.f, 4.f));
    engine.Frame(1 / 60.f);
    pool.Return(first);
    pool.Return(first);  // a second return must not put it in the free list twice
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.CountFree(tmpl), 1);
    pw::GameObject* again = pool.Take(tmpl, {0.f, -1.f});
    pw::GameObject* other = pool.Take(tmpl, {0.f, 0.f});
    EXPECT_EQ(again, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.Start", "b.OnDisable",
                                                 "b.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(EngineTest, DelayedReturnIgnoresAnObjectTakenAgainMeanwhile) {
    static const pw::PoolTemplate tmpl{"Fx", nullptr};
    Load([](pw::Scene&) {});
    pw::ObjectPool& pool = scene().pool();
    pw::GameObject* fx = pool.Take(tmpl, {0.f, 0.f});
    // Falls due at 0.5 s, but the object is returned at 0.1 s and handed out again right away.
    pool.Return(fx, 0.5f);
    engine.Frame(0.1f);
    EXPECT_TRUE(fx->activeSelf());
    pool.Return(fx);
    // The rest proves something only if the pool hands out the same object, hence ASSERT. With the
    // address unchanged, the pool has to tell the two uses apart by other means.
    ASSERT_EQ(pool.Take(tmpl, {0.f, 0.f}), fx);
    // One more second, well past the time of the stale return.
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
    EXPECT_TRUE(fx->activeSelf()) << "the stale delayed return of the first use must not end the second";
    pool.ReturnAll();
    EXPECT_EQ(pool.CountTaken(tmpl), 0);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(EngineTest, FixedStepsFollowTheAccumulatorAndTimeScale) {
    Recorder* r = nullptr;
    Load([&](pw::Scene& s) { r = s.CreateGameObject("a")->AddComponent<Recorder>("a"); });
    struct Case {
        float timeScale;
        float frame;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.f, 0.02f, 10, 10},  // one step a frame
        {1.f, 0.01f, 10, 5},   // every other frame
        {1.f, 0.05f, 4, 10},   // 2.5 a frame on average
        {0.f, 0.02f, 10, 0},   // paused: no steps
        {2.f, 0.02f, 5, 10},   // double speed
        {1.f, 5.0f, 1, 16},    // a long stall is clipped to the maximum frame time (1/3 s)
    };
    for (const Case& c : cases) {
        pw::Time::setTimeScale(c.timeScale);
        r->fixedUpdates = 0;
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) {
            engine.Frame(c.frame);
            steps += engine.lastFixedSteps();
        }
        EXPECT_EQ(steps, c.expectedSteps) << "scale " << c.timeScale << " frame " << c.frame;
        EXPECT_EQ(r->fixedUpdates, steps);
    }
}

TEST_F(EngineTest, TimeScaleZeroFreezesFrameTime) {
    Load([](pw::Scene&) {});
    pw::Time::setTimeScale(0.f);
    const double before = pw::Time::time();
    engine.Frame(0.5f);
    EXPECT_EQ(pw::Time::deltaTime(), 0.f);
    EXPECT_EQ(pw::Time::time(), before);
    // 0.5 s is more than the maximum frame time of 1/3 s, so the unscaled value is reported
    // without the clipping.
    EXPECT_FLOAT_EQ(pw::Time::unscaledDeltaTime(), 0.5f);
}

TEST_F(EngineTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    engine.scenes().RegisterScene("Loading", [](pw::Scene&) {});
    bool built = false;
    engine.scenes().RegisterScene("Game", [&](pw::Scene&) { built = true; });
    engine.scenes().LoadScene("Loading");
    auto op = engine.scenes().LoadSceneAsync("Game");
    // Set before the first frame; otherwise the load could go on to activate the scene in the loop
    // below.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.f);
    for (int i = 0; i < 5; ++i) engine.Frame(1 / 60.f);
    EXPECT_EQ(op->progress(), 0.9f);  // exactly, as loaders compare it
    EXPECT_FALSE(op->isDone());
    // While held, not even the scene's builder has run, and the old scene stays active.
    EXPECT_FALSE(built);
    EXPECT_EQ(engine.activeScene()->name(), "Loading");
    op->allowSceneActivation = true;
    // A single frame after the release must both build and activate the scene.
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(built);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.activeScene()->name(), "Game");
}

TEST_F(EngineTest, SceneSwitchDestroysTheOldScenesObjects) {
    engine.scenes().RegisterScene("A",
                                  [](pw::Scene& s) { s.CreateGameObject("a")->AddComponent<Recorder>("a"); });
    engine.scenes().RegisterScene("B", [](pw::Scene&) {});
    engine.scenes().LoadScene("A");
    engine.Frame(1 / 60.f);
    engine.scenes().LoadScene("B");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
    pw::GameObject* go = nullptr;
    Load([&](pw::Scene& s) {
        go = s.CreateGameObject("a");
        go->AddComponent<Recorder>("a");
    });
    engine.Frame(1 / 60.f);
    scene().Destroy(go);
    EXPECT_NE(scene().Find("a"), nullptr);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(scene().Find("a"), nullptr);
    EXPECT_EQ(journal.back(), "a.OnDestroy");
}

class Listener : public pw::Component {
public:
    std::vector<std::string> got;
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
};

TEST_F(EngineTest, AppNotificationsReachActiveComponentsOnly) {
    Listener *on = nullptr, *off = nullptr;
    Load([&](pw::Scene& s) {
        on = s.CreateGameObject("on")->AddComponent<Listener>();
        off = s.CreateGameObject("off")->AddComponent<Listener>();
        // Only the component is disabled while its object stays active, and that alone must keep
        // the notifications away.
        off->setEnabled(false);
    });
    // Delivered within the call, as no frame runs in this test.
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    EXPECT_EQ(on->got, (std::vector<std::string>{"blur", "pause", "resume", "quit"}));
    EXPECT_TRUE(off->got.empty());
}

TEST_F(EngineTest, ASceneSwitchAskedForByInputWaitsForTheEndOfTheNextFrame) {
    // A button's click that loads a scene must not destroy the button while it handles the tap.
    struct Loader : pw::InputHandler {
        pw::Engine* engine = nullptr;
        bool HandlePointer(const pw::PointerEvent&) override {
            // Called in the middle of an event dispatch, which is the situation where the switch
            // has to be put off.
            engine->scenes().LoadScene("Next");
            return true;
        }
        // Keys take the same path, so both kinds of dispatch are tested with one load.
        bool HandleKey(const pw::KeyEvent&) override { return HandlePointer({}); }
    } loader;
    loader.engine = &engine;
    Load([](pw::Scene& s) { s.CreateGameObject("First"); });
    engine.scenes().RegisterScene("Next", [](pw::Scene& s) { s.CreateGameObject("Second"); });
    engine.AddInputHandler(&loader, 0);
    for (const bool pointer : {true, false}) {
        SCOPED_TRACE(pointer ? "pointer" : "key");
        // Brings back the first scene for each pass. Outside a dispatch this takes effect
        // immediately, so the pointer below is the scene just loaded.
        engine.scenes().LoadScene("Test");
        pw::Scene* before = engine.activeScene();
        if (pointer)
            engine.DispatchPointer({});
        else
            engine.DispatchKey({});
        EXPECT_EQ(engine.activeScene(), before);
        // The name is checked as well, because a new scene could have been created at the old
        // one's address.
        EXPECT_EQ(engine.activeScene()->name(), "Test");
        engine.Frame(0.02f);
        EXPECT_EQ(engine.activeScene()->name(), "Next");
    }
    // The handler is a local and dies before the fixture's engine, so it must not stay registered.
    engine.RemoveInputHandler(&loader);
}

}  // namespace
