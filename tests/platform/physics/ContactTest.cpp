// Contact dispatch: after the step, in order, and safe against handlers that take and return
// pooled bodies.
#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

using pw::Vec2;
using Kind = ContactEvent::Kind;

std::vector<ContactEvent> gLog;

class ContactDispatchTest : public PhysicsTest {
protected:
    void SetUp() override { gLog.clear(); }
    // Steps until `receiver` logs its first event of `kind`; returns that frame or -1.
    long long StepUntil(Kind kind, const std::string& receiver) {
        for (int i = 0; i < 200; ++i) {
            Step();
            for (const auto& e : gLog)
                if (e.kind == kind && e.receiver == receiver) return e.frame;
        }
        return -1;
    }
};

TEST_F(ContactDispatchTest, EnterThenOneStayPerStepWithTagsAfterTheStep) {
    Load([](pw::Scene& s) {
        StaticBox(s, "ground", {0.f, 0.f}, {10.f, 1.f}, "Ground")->AddComponent<ContactLog>(&gLog);
        pw::GameObject* box = DynamicBox(s, "box", {0.f, 1.2f}, {1.f, 1.f}, "GrindableMaterial");
        box->AddComponent<ContactLog>(&gLog);
        box->GetComponent<pw::Rigidbody2D>()->setSleepingAllowed(false);
    });
    const long long frame = StepUntil(Kind::Enter, "box");
    ASSERT_GE(frame, 0);
    ASSERT_EQ(gLog.size(), 2u);  // both sides, nothing else
    for (const auto& e : gLog) {
        EXPECT_EQ(e.kind, Kind::Enter);
        EXPECT_FALSE(e.worldLocked);
        const bool box = e.receiver == "box";
        EXPECT_EQ(e.otherTag, box ? "Ground" : "GrindableMaterial");
        // The normal points from the other collider towards the receiver.
        EXPECT_NEAR(e.normal.y, box ? 1.f : -1.f, 1e-4f);
        EXPECT_GT(box ? e.relativeVelocity.y : -e.relativeVelocity.y, 0.5f);
    }
    Step(5);
    EXPECT_EQ(Count(gLog, Kind::Stay, "box"), 5);
    EXPECT_EQ(Count(gLog, Kind::Stay, "ground"), 5);
    EXPECT_EQ(Count(gLog, Kind::Enter, "box"), 1);
}

// Returns its block to the pool on a tooth and takes three in its place, as a worn-out
// block does.
const pw::PoolTemplate* gBlock = nullptr;
int gSplits = 0;
bool gLockedInHandler = false;

class Splitter : public pw::Component {
public:
    void OnCollisionEnter2D(const pw::Collision2D& c) override {
        if (!c.CompareTag("Tooth")) return;
        ++gSplits;
        gLockedInHandler |= scene().GetSystem<pw::PhysicsWorld>().isLocked();
        auto& pool = scene().pool();
        pool.Return(&gameObject());
        for (int i = 0; i < 3; ++i) pool.Take(*gBlock, {-6.f + 6.f * i, 30.f});
    }
};

TEST_F(ContactDispatchTest, BodySplitInAHandlerGetsNoSecondContactFromTheSameStep) {
    static const pw::PoolTemplate block{"Block", [](pw::GameObject& root) {
                                            root.AddComponent<pw::Rigidbody2D>();
                                            root.AddComponent<pw::BoxCollider2D>(Vec2{2.f, 0.5f});
                                            root.AddComponent<Splitter>();
                                        }};
    gBlock = &block;
    gSplits = 0;
    gLockedInHandler = false;
    Load([](pw::Scene& s) {
        // Two teeth under one block: both contacts begin in the same step.
        StaticBox(s, "toothL", {-0.8f, 0.f}, {0.4f, 0.4f}, "Tooth");
        StaticBox(s, "toothR", {0.8f, 0.f}, {0.4f, 0.4f}, "Tooth");
    });
    scene().pool().Take(block, {0.f, 0.5f});
    for (int i = 0; i < 50 && gSplits == 0; ++i) Step();
    ASSERT_EQ(gSplits, 1);
    EXPECT_FALSE(gLockedInHandler);
    EXPECT_EQ(scene().pool().CountTaken(block), 3);
    EXPECT_EQ(world().enabledBodyCount(), 3);
    // The pieces (the first is the returned block itself, taken again) start where they
    // were put, at rest, after the step that split them.
    Step();
    int high = 0;
    for (const auto& o : scene().objects())
        if (o->activeInHierarchy() && o->GetComponent<Splitter>() && o->transform().position().y > 29.9f)
            ++high;
    EXPECT_EQ(high, 3);
}

class ReturnOther : public pw::Component {
public:
    void OnCollisionEnter2D(const pw::Collision2D& c) override { scene().pool().Return(&c.gameObject()); }
};

TEST_F(ContactDispatchTest, ObjectReturnedByAnotherHandlerMissesTheRestOfTheBatch) {
    static const pw::PoolTemplate resting{"Resting", [](pw::GameObject& root) {
                                              root.setName("resting");
                                              root.AddComponent<pw::Rigidbody2D>()->setSleepingAllowed(false);
                                              root.AddComponent<pw::BoxCollider2D>(Vec2{1.f, 1.f});
                                              root.AddComponent<ContactLog>(&gLog);
                                          }};
    pw::GameObject* hammer = nullptr;
    Load([&](pw::Scene& s) {
        StaticBox(s, "floor", {0.f, 0.f}, {10.f, 1.f})->AddComponent<ContactLog>(&gLog);
        hammer = DynamicBox(s, "hammer", {0.f, 2.2f}, {0.5f, 0.5f});
        hammer->SetActive(false);
        hammer->AddComponent<ReturnOther>();
    });
    pw::GameObject* body = scene().pool().Take(resting, {0.f, 1.0f});
    ASSERT_GE(StepUntil(Kind::Stay, "floor"), 0);
    hammer->SetActive(true);
    // Contact starts are dispatched before the stays of the same step, so the stay of the
    // resting body on the floor comes after the hammer has returned it.
    const long long frame = [&] {
        for (int i = 0; i < 100; ++i) {
            Step();
            if (scene().pool().IsInPool(body)) return pw::Time::frameCount() - 1;
        }
        return -1LL;
    }();
    ASSERT_GE(frame, 0);
    EXPECT_EQ(Count(gLog, Kind::Stay, "floor", frame - 1), 1);
    EXPECT_EQ(Count(gLog, Kind::Stay, "floor", frame), 0);
    EXPECT_EQ(Count(gLog, Kind::Stay, "resting", frame), 0);
}

TEST_F(ContactDispatchTest, TriggerReportsOnceAndLetsTheBodyThrough) {
    pw::Rigidbody2D* rb = nullptr;
    Load([&](pw::Scene& s) {
        pw::GameObject* despawner = StaticBox(s, "despawner", {0.f, 0.f}, {4.f, 0.5f}, "Despawner");
        despawner->GetComponent<pw::Collider2D>()->setIsTrigger(true);
        pw::GameObject* box = DynamicBox(s, "box", {0.f, 2.f}, {1.f, 1.f});
        box->AddComponent<ContactLog>(&gLog);
        rb = box->GetComponent<pw::Rigidbody2D>();
    });
    Step(60);
    EXPECT_LT(rb->position().y, -2.f);
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0].kind, Kind::Trigger);
    EXPECT_EQ(gLog[0].otherTag, "Despawner");
}

TEST_F(ContactDispatchTest, IgnoredLayerPairsPassThroughEachOther) {
    const int ghost = pw::Layers::NameToLayer("Ghost");
    pw::Physics2D::IgnoreLayerCollision(ghost, pw::Layers::kDefault);
    pw::Rigidbody2D* ghostBody = nullptr;
    pw::Rigidbody2D* solidBody = nullptr;
    Load([&](pw::Scene& s) {
        StaticBox(s, "ground", {0.f, 0.f}, {20.f, 1.f});
        pw::GameObject* g = s.CreateGameObject("ghost");
        g->setLayer(ghost);
        g->transform().setPosition({-3.f, 2.f});
        ghostBody = g->AddComponent<pw::Rigidbody2D>();
        g->AddComponent<pw::BoxCollider2D>();
        solidBody = DynamicBox(s, "solid", {3.f, 2.f}, {1.f, 1.f})->GetComponent<pw::Rigidbody2D>();
    });
    Step(60);
    EXPECT_LT(ghostBody->position().y, -2.f);
    EXPECT_NEAR(solidBody->position().y, 1.f, 0.05f);
}

}  // namespace
}  // namespace physics_test
