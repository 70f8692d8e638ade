// Bodies on the real engine loop: poses flow from Box2D to transforms and back.
#include "PhysicsTestScene.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace physics_test {
namespace {

using pw::Vec2;

// One body falls and one has its gravity scale at zero, so the second shows that a pose changes
// only when something acts on the body. Both pointers are filled by the builder and used after
// Load returns.
TEST_F(PhysicsTest, FallingBodyCarriesItsTransform) {
    pw::Rigidbody2D* falling = nullptr;
    pw::Rigidbody2D* floating = nullptr;
    Load([&](pw::Scene& s) {
        falling = DynamicBox(s, "falling", {0.f, 10.f}, {1.f, 1.f})->GetComponent<pw::Rigidbody2D>();
        floating = DynamicBox(s, "floating", {5.f, 10.f}, {1.f, 1.f})->GetComponent<pw::Rigidbody2D>();
        floating->setGravityScale(0.f);
    });
    Step(50);  // one second of 0.02 s steps
    // Semi-implicit Euler: after n steps the drop is g·dt²·n(n+1)/2.
    const float expectedY = 10.f - 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    // The sum is 0.0004 * 1275 = 0.51, so the drop is 5.0031 and y ends near 4.997. The exact
    // parabola would give 5.095, far outside the tolerance, so this pins the integration scheme as
    // well as gravity.
    EXPECT_NEAR(falling->transform().position().y, expectedY, 1e-3f);
    // Compared exactly: after a step the transform holds the body's own pose, not a value computed
    // separately.
    EXPECT_EQ(falling->transform().position(), falling->position());
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(floating->transform().position(), Vec2(5.f, 10.f));
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoStep) {
    pw::Rigidbody2D* rb = nullptr;
    Load([&](pw::Scene& s) {
        rb = DynamicBox(s, "b", {0.f, 10.f}, {1.f, 1.f})->GetComponent<pw::Rigidbody2D>();
    });
    // The time scale is static state rather than part of the fixture, so it has to go back to 1
    // before the test ends. The checks in between are EXPECTs, which let the test run on to that
    // line.
    pw::Time::setTimeScale(0.f);
    Step(10);
    EXPECT_EQ(engine.lastFixedSteps(), 0);
    EXPECT_EQ(rb->transform().position(), Vec2(0.f, 10.f));
    pw::Time::setTimeScale(1.f);
    // One frame at normal scale proves that the body was held back by the scale and not asleep or
    // missing.
    Step();
    EXPECT_LT(rb->transform().position().y, 10.f);
}

// The wheel has no collider itself; the tooth's circle belongs to it through the parent link.
// Turning the wheel must therefore move a shape that sits on another object.
TEST_F(PhysicsTest, KinematicBodyTurnsByAngularVelocityWithItsChildColliders) {
    pw::Rigidbody2D* wheel = nullptr;
    Load([&](pw::Scene& s) {
        pw::GameObject* go = s.CreateGameObject("wheel");
        wheel = go->AddComponent<pw::Rigidbody2D>(pw::RigidbodyType2D::Kinematic);
        pw::GameObject* tooth = s.CreateGameObject("tooth", &go->transform());
        tooth->transform().setLocalPosition({2.f, 0.f});
        tooth->AddComponent<pw::CircleCollider2D>(0.25f);
    });
    // Degrees per second: 90 for 50 steps of 0.02 s is a quarter turn, which takes the tooth from
    // (2, 0) to (0, 2).
    wheel->setAngularVelocity(90.f);
    Step(50);
    EXPECT_NEAR(wheel->transform().rotation(), 90.f, 1e-2f);
    EXPECT_NEAR(wheel->angularVelocity(), 90.f, 1e-4f);
    // The tooth went a quarter turn round the centre, in the simulation too.
    pw::Collider2D* hit = world().OverlapPoint({0.f, 2.f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), "tooth");
    EXPECT_EQ(hit->attachedRigidbody(), wheel);
    // The starting place must be empty, or the circle would have been left behind or duplicated.
    EXPECT_EQ(world().OverlapPoint({2.f, 0.f}), nullptr);
}

TEST_F(PhysicsTest, PooledBodyComesBackAtTheTakePositionAtRest) {
    // Static, so the template is still alive when the fixture's engine is destroyed, which happens
    // after the test body has returned.
    static const pw::PoolTemplate block{"Block", [](pw::GameObject& root) {
                                            root.AddComponent<pw::Rigidbody2D>();
                                            root.AddComponent<pw::BoxCollider2D>(Vec2{1.f, 1.f});
                                        }};
    Load([](pw::Scene&) {});
    pw::GameObject* first = scene().pool().Take(block, {0.f, 10.f});
    auto* rb = first->GetComponent<pw::Rigidbody2D>();
    rb->setAngularVelocity(45.f);
    // Thirty steps are 0.6 s, giving a speed of about -5.9. The body thus has both linear and
    // angular velocity to lose when it goes back to the pool.
    Step(30);
    ASSERT_LT(rb->velocity().y, -5.f);
    // Counted before the return, so that the later comparison shows whether taking the block again
    // made a second body.
    const int bodies = world().bodyCount();
    scene().pool().Return(first);
    EXPECT_FALSE(rb->isSimulated());
    Step();

    pw::GameObject* again = scene().pool().Take(block, {5.f, 3.f});
    // The checks below read through rb, which belongs to the first object, so they mean something
    // only if the pool hands that same object back.
    ASSERT_EQ(again, first);
    EXPECT_EQ(world().bodyCount(), bodies);  // the same body, switched back on
    EXPECT_EQ(rb->position(), Vec2(5.f, 3.f));
    EXPECT_EQ(rb->velocity(), Vec2(0.f, 0.f));
    EXPECT_EQ(rb->angularVelocity(), 0.f);
    Step();
    // A single step from rest gives -0.1962 and a drop of 0.0039. Any speed left from the earlier
    // fall would show here.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(again->transform().position().x, 5.f, 1e-5f);
    EXPECT_NEAR(again->transform().position().y, 3.f - 9.81f * 0.02f * 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, TransformsMovedByScriptsArePushedToTheirBodies) {
    pw::GameObject* area = nullptr;
    pw::Rigidbody2D* body = nullptr;
    pw::Rigidbody2D* pusher = nullptr;
    Load([&](pw::Scene& s) {
        area = StaticBox(s, "area", {0.f, 0.f}, {1.f, 1.f});
        body = DynamicBox(s, "body", {0.f, 20.f}, {1.f, 1.f})->GetComponent<pw::Rigidbody2D>();
        pusher = s.CreateGameObject("pusher")->AddComponent<pw::Rigidbody2D>(pw::RigidbodyType2D::Kinematic);
    });
    // The first step gives the body some falling speed, so that the check after the move can tell
    // a kept velocity from a reset one.
    Step();
    area->transform().setPosition({10.f, 0.f});
    body->transform().setPosition({-10.f, 20.f});
    pusher->transform().setPosition({1.f, 0.f});
    const Vec2 fallSpeed = body->velocity();
    Step();
    // The static box has no Rigidbody2D, yet its shape must follow the transform too: found at the
    // new place and gone from the old one.
    EXPECT_EQ(world().OverlapPoint({10.f, 0.f}), area->GetComponent<pw::Collider2D>());
    EXPECT_EQ(world().OverlapPoint({0.f, 0.f}), nullptr);
    EXPECT_NEAR(body->position().x, -10.f, 1e-5f);
    EXPECT_LT(body->velocity().y, fallSpeed.y);  // placed, still falling
    // A kinematic body travels to its new pose and keeps no velocity from the trip.
    EXPECT_NEAR(pusher->position().x, 1.f, 1e-5f);
    EXPECT_EQ(pusher->velocity(), Vec2(0.f, 0.f));
}

// The collider is created with the tooth at the wheel's origin, and its local pose and scale
// change only afterwards. The shape has to be rebuilt from the new values before the queries run.
TEST_F(PhysicsTest, ChildPoseAndScaleChangesAreBakedAtTheNextStep) {
    pw::GameObject* tooth = nullptr;
    Load([&](pw::Scene& s) {
        pw::GameObject* wheel = s.CreateGameObject("wheel");
        wheel->AddComponent<pw::Rigidbody2D>(pw::RigidbodyType2D::Kinematic);
        tooth = s.CreateGameObject("tooth", &wheel->transform());
        tooth->AddComponent<pw::BoxCollider2D>(Vec2{1.f, 1.f});
    });
    // Placed after it was enabled, the way teeth are laid round a grinder.
    tooth->transform().setLocalPosition({3.f, 0.f});
    tooth->transform().setLocalRotation(45.f);
    tooth->transform().setLocalScale({0.2f, 0.2f});
    Step();
    EXPECT_EQ(world().OverlapPoint({0.f, 0.f}), nullptr);
    // Scaled to 0.2, the square has half side 0.1, and turned by 45 degrees its corner reaches
    // 0.141 above the centre. So 0.13 is inside only when turned, while (3.09, 0.09) lies outside
    // because 0.09 + 0.09 exceeds 0.141.
    EXPECT_NE(world().OverlapPoint({3.f, 0.13f}), nullptr);    // inside the turned square's corner
    EXPECT_EQ(world().OverlapPoint({3.09f, 0.09f}), nullptr);  // inside the unturned one only
}

TEST_F(PhysicsTest, ColliderAddedBeforeItsBodyMovesOntoIt) {
    pw::Rigidbody2D* rb = nullptr;
    Load([&](pw::Scene& s) {
        pw::GameObject* go = s.CreateGameObject("late");
        go->transform().setPosition({0.f, 5.f});
        go->AddComponent<pw::BoxCollider2D>(Vec2{1.f, 1.f});  // gets a static body of its own first
        rb = go->AddComponent<pw::Rigidbody2D>();
    });
    // A count of one shows that the collider's first, static body is gone and not left beside the
    // new one.
    EXPECT_EQ(world().bodyCount(), 1);
    EXPECT_EQ(rb->gameObject().GetComponent<pw::Collider2D>()->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->mass(), 1.f, 1e-5f);  // 1 m² at the default density
    Step(10);
    EXPECT_LT(rb->transform().position().y, 5.f);
    // Queried at the fallen position, so the shape has to travel with the new body.
    EXPECT_NE(world().OverlapPoint(rb->position()), nullptr);
}

TEST_F(PhysicsTest, MassFollowsDensityUntilFixed) {
    pw::Rigidbody2D* rb = nullptr;
    pw::BoxCollider2D* box = nullptr;
    Load([&](pw::Scene& s) {
        pw::GameObject* go = DynamicBox(s, "b", {0.f, 0.f}, {2.f, 1.f});
        rb = go->GetComponent<pw::Rigidbody2D>();
        box = go->GetComponent<pw::BoxCollider2D>();
    });
    // Area times density: 2 x 1 at density 1 gives 2, and at density 3 gives 6.
    EXPECT_NEAR(rb->mass(), 2.f, 1e-5f);
    box->setDensity(3.f);
    EXPECT_NEAR(rb->mass(), 6.f, 1e-5f);
    rb->setMass(0.5f);
    EXPECT_NEAR(rb->mass(), 0.5f, 1e-6f);
    // Following density, the new size would weigh 4 * 3 = 12; the mass set by hand has to win.
    EXPECT_TRUE(box->setSize({4.f, 1.f}));
    EXPECT_NEAR(rb->mass(), 0.5f, 1e-6f);  // a fixed mass survives shape changes
    rb->setMass(-1.f);                     // rejected
    EXPECT_NEAR(rb->mass(), 0.5f, 1e-6f);
    // A box of zero width is refused, and the last valid size stays in place.
    EXPECT_FALSE(box->setSize({0.f, 1.f}));
    EXPECT_EQ(box->size(), Vec2(4.f, 1.f));
}

TEST_F(PhysicsTest, MotorisedHingeTurnsAtTheSpeedItIsGiven) {
    pw::HingeJoint2D* motor = nullptr;
    pw::Rigidbody2D* wheel = nullptr;
    Load([&](pw::Scene& s) {
        pw::GameObject* go = s.CreateGameObject("wheel");
        go->transform().setPosition({0.f, 4.f});
        go->AddComponent<pw::CircleCollider2D>(1.f);
        motor = go->AddComponent<pw::HingeJoint2D>();  // before its body: made once the body is
        wheel = go->AddComponent<pw::Rigidbody2D>();
        motor->setUseMotor(true);
        motor->setMotor({50.f, 1000.f});
    });
    // Half a second of steps. Without the hinge the wheel would have dropped about 1.28 by now,
    // which is what the height check below rules out.
    Step(25);
    EXPECT_TRUE(motor->isConnected());
    EXPECT_NEAR(wheel->angularVelocity(), 50.f, 0.5f);
    EXPECT_NEAR(motor->jointSpeed(), 50.f, 0.5f);
    EXPECT_NEAR(wheel->transform().position().y, 4.f, 1e-3f);  // held up against gravity

    // This is a copy, so changing the speed has no effect on the joint until setMotor hands it
    // back; the torque limit is carried along unchanged.
    pw::JointMotor2D m = motor->motor();
    m.motorSpeed = -150.f;
    motor->setMotor(m);
    EXPECT_EQ(motor->motor().motorSpeed, -150.f);
    EXPECT_EQ(motor->motor().maxMotorTorque, 1000.f);
    Step(25);
    EXPECT_NEAR(wheel->angularVelocity(), -150.f, 0.5f);
}

TEST_F(PhysicsTest, LayersAndPolygonInputAreChecked) {
    // Layer names are static state that other tests also add to. Only after a reset is the first
    // new name sure to get the first user layer.
    pw::Layers::Reset();
    EXPECT_EQ(pw::Layers::NameToLayer("Default"), 0);
    const int grind = pw::Layers::NameToLayer("GrindableMaterial");
    EXPECT_EQ(grind, pw::Layers::kFirstUserLayer);
    EXPECT_EQ(pw::Layers::NameToLayer("GrindableMaterial"), grind);
    EXPECT_EQ(pw::Layers::LayerToName(grind), "GrindableMaterial");
    EXPECT_EQ(pw::Layers::GetMask({"Default", "GrindableMaterial"}), 1 | (1 << grind));
    // A refused definition must not reserve the name, since the next line defines the same name on
    // layer 20.
    EXPECT_FALSE(pw::Layers::Define("Other", grind));  // taken
    EXPECT_TRUE(pw::Layers::Define("Other", 20));
    EXPECT_EQ(pw::Layers::NameToLayer(""), -1);

    Load([](pw::Scene&) {});
    pw::PolygonCollider2D* poly = scene().CreateGameObject("p")->AddComponent<pw::PolygonCollider2D>();
    const Vec2 arrow[4] = {{0.f, 0.f}, {2.f, 1.f}, {0.f, 2.f}, {0.5f, 1.f}};  // not convex
    const Vec2 tri[3] = {{0.f, 0.f}, {2.f, 0.f}, {0.f, 2.f}};
    // All three points lie on y = x, so the outline encloses no area.
    const Vec2 line[3] = {{0.f, 0.f}, {1.f, 1.f}, {2.f, 2.f}};
    EXPECT_FALSE(poly->SetPoints(arrow, 4));
    EXPECT_FALSE(poly->SetPoints(line, 3));
    // The new collider starts with four points, and the refused three-point line has not replaced
    // them.
    EXPECT_EQ(poly->pointCount(), 4);
    EXPECT_TRUE(poly->SetPoints(tri, 3));
    // The triangle's long side is x + y = 2. The first point sums to 0.8 and is inside; the second
    // sums to 3 and is outside, though still within the triangle's bounding box.
    EXPECT_TRUE(poly->OverlapPoint({0.4f, 0.4f}));
    EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));
}

}  // namespace
}  // namespace physics_test
