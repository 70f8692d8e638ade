// Overlap and point queries into caller buffers, and taps routed to bodies.
#include <algorithm>

#include "PhysicsTestScene.h"
#include "platform/physics/PhysicsTapRouter.h"

namespace physics_test {
namespace {

using pw::Vec2;

// Sorted, so the expected lists do not depend on the order in which a query reports its hits. Only
// the first n entries are read, so n must be the count the query returned.
std::vector<std::string> Names(pw::Collider2D** hits, int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(hits[i]->gameObject().name());
    std::sort(names.begin(), names.end());
    return names;
}

class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Looked up before Load, because the builder uses the number while it places the boxes.
        grind = pw::Layers::NameToLayer("GrindableMaterial");
        Load([this](pw::Scene& s) {
            // A 4 x 4 trigger area at the origin, as a spawn area is.
            area = StaticBox(s, "area", {0.f, 0.f}, {4.f, 4.f})->GetComponent<pw::Collider2D>();
            area->setIsTrigger(true);
            // The area reaches from -2 to 2 on both axes. This box and the next lie within it,
            // "edge" spans 1.7 to 2.7 and crosses its side, and "outside" starts at 5.5.
            DynamicBox(s, "inside", {0.5f, 0.5f}, {1.f, 1.f});
            DynamicBox(s, "material", {-1.f, -1.f}, {0.5f, 0.5f})->setLayer(grind);
            DynamicBox(s, "edge", {2.2f, 0.f}, {1.f, 1.f});
            DynamicBox(s, "outside", {6.f, 0.f}, {1.f, 1.f})->setLayer(grind);
            // Its bounds overlap the area's corner, its disc does not.
            pw::GameObject* ball = s.CreateGameObject("ball");
            ball->transform().setPosition({2.6f, 2.6f});
            // The area's corner (2, 2) is 0.85 from the centre, more than the radius of 0.75,
            // while the bounds start at 1.85. A query that compared bounds alone would report a
            // false hit.
            ball->AddComponent<pw::CircleCollider2D>(0.75f);
            // Without gravity the boxes stay where the expected results need them.
            for (auto* go : {s.Find("inside"), s.Find("material"), s.Find("edge"), s.Find("outside")})
                go->GetComponent<pw::Rigidbody2D>()->setGravityScale(0.f);
        });
        Step();
    }
    int grind = -1;
    pw::Collider2D* area = nullptr;
};

TEST_F(QueryTest, OverlapColliderCountsTrueOverlapsButNotItself) {
    pw::Collider2D* hits[8];
    const int all = pw::Physics2D::OverlapCollider(area, pw::ContactFilter2D::NoFilter(), hits, 8);
    EXPECT_EQ(Names(hits, all), (std::vector<std::string>{"edge", "inside", "material"}));

    pw::ContactFilter2D onlyMaterial;
    onlyMaterial.SetLayerMask(pw::Layers::GetMask("GrindableMaterial"));
    // The query runs while the arguments of Names are evaluated, so the buffer is filled before
    // Names reads it. "outside" is on the same layer but does not touch the area.
    EXPECT_EQ(Names(hits, world().OverlapCollider(area, onlyMaterial, hits, 8)),
              std::vector<std::string>{"material"});

    // Three colliders overlap, but the capacity is one. The cleared second slot reveals any write
    // past that limit.
    hits[1] = nullptr;
    EXPECT_EQ(world().OverlapCollider(area, pw::ContactFilter2D::NoFilter(), hits, 1), 1);
    EXPECT_EQ(hits[1], nullptr);  // the buffer's end is respected
    EXPECT_EQ(world().OverlapCollider(area, {}, hits, 0), 0);

    // Seen from inside: the area counts, the query's own collider does not.
    pw::Collider2D* inside = scene().Find("inside")->GetComponent<pw::Collider2D>();
    EXPECT_EQ(Names(hits, world().OverlapCollider(inside, {}, hits, 8)), std::vector<std::string>{"area"});
    pw::ContactFilter2D noTriggers;
    // The area is a trigger and the only thing this box overlaps, so leaving triggers out brings
    // the count to zero.
    noTriggers.useTriggers = false;
    EXPECT_EQ(world().OverlapCollider(inside, noTriggers, hits, 8), 0);
}

TEST_F(QueryTest, OverlapCircleFiltersByLayerAndShape) {
    pw::Collider2D* hits[8];
    const int mask = pw::Layers::GetMask("GrindableMaterial");
    // The radius reaches every object in the scene, so the layer mask alone decides the result.
    EXPECT_EQ(Names(hits, world().OverlapCircle({0.f, 0.f}, 10.f, mask, hits, 8)),
              (std::vector<std::string>{"material", "outside"}));
    EXPECT_EQ(world().OverlapCircle({0.f, 0.f}, 10.f, mask, hits, 1), 1);
    EXPECT_EQ(Names(hits, pw::Physics2D::OverlapCircle({6.f, 0.f}, 0.1f, pw::kAllLayers, hits, 8)),
              std::vector<std::string>{"outside"});
    // Near the ball's bounds corner but outside its disc.
    EXPECT_EQ(world().OverlapCircle({3.3f, 3.3f}, 0.2f, pw::kAllLayers, hits, 8), 0);
    // An empty mask matches no layer, whatever the circle covers.
    EXPECT_EQ(world().OverlapCircle({0.f, 0.f}, 10.f, 0, hits, 8), 0);
}

TEST_F(QueryTest, OverlapPointFindsTheShapeUnderIt) {
    EXPECT_EQ(pw::Physics2D::OverlapPoint({6.2f, 0.3f})->gameObject().name(), "outside");
    // The same point as above, but the box is on the material layer and the mask admits only the
    // default one.
    EXPECT_EQ(world().OverlapPoint({6.2f, 0.3f}, pw::Layers::MaskOf(pw::Layers::kDefault)), nullptr);
    EXPECT_EQ(world().OverlapPoint({3.3f, 3.3f}), nullptr);  // inside the ball's bounds only
    // Straight above the centre by 0.7, within the radius of 0.75. The point before it is 0.7 away
    // on both axes, a distance of 0.99.
    EXPECT_EQ(world().OverlapPoint({2.6f, 3.3f})->gameObject().name(), "ball");
    EXPECT_EQ(world().OverlapPoint({20.f, 20.f}), nullptr);
}

int gBodyTaps = 0;
int gPartTaps = 0;
struct BodyTap : pw::Component {
    void OnMouseDown() override { ++gBodyTaps; }
};
struct PartTap : pw::Component {
    void OnMouseDown() override { ++gPartTaps; }
};

// The collider and PartTap sit on the child, the body and BodyTap on its parent. One press has to
// reach both objects, which the two counters record separately.
TEST_F(QueryTest, TapsReachTheTappedColliderAndItsBody) {
    pw::GameObject* bomb = scene().CreateGameObject("bomb");
    bomb->transform().setPosition({-6.f, 5.f});
    bomb->AddComponent<pw::Rigidbody2D>()->setGravityScale(0.f);
    bomb->AddComponent<BodyTap>();
    pw::GameObject* shell = scene().CreateGameObject("shell", &bomb->transform());
    shell->AddComponent<pw::CircleCollider2D>(0.5f);
    shell->AddComponent<PartTap>();
    Step();
    // The counters are globals and keep their values between tests, so they start from zero here.
    gBodyTaps = gPartTaps = 0;

    // The camera's mapping: 10 pixels a metre, y down, origin at the window's top left.
    pw::PhysicsTapRouter router([](Vec2 s) { return Vec2{s.x / 10.f - 10.f, 10.f - s.y / 10.f}; });
    // Maps to x = 40 / 10 - 10 = -6 and y = 10 - 50 / 10 = 5, the bomb's position.
    const Vec2 onBomb{40.f, 50.f};
    EXPECT_FALSE(router.HandlePointer({pw::PointerEvent::Type::Up, onBomb, 0}));
    EXPECT_TRUE(router.HandlePointer({pw::PointerEvent::Type::Down, onBomb, 0}));
    EXPECT_EQ(gBodyTaps, 1);
    EXPECT_EQ(gPartTaps, 1);
    // This pixel maps to (-10, 10), where there is no collider, so the press is not consumed and
    // the counters stay as they were.
    EXPECT_FALSE(router.HandlePointer({pw::PointerEvent::Type::Down, {0.f, 0.f}, 0}));
    EXPECT_EQ(gBodyTaps, 1);
    // Through the engine, behind any handler of higher priority.
    engine.AddInputHandler(&router, pw::PhysicsTapRouter::kPriority);
    EXPECT_TRUE(engine.DispatchPointer({pw::PointerEvent::Type::Down, onBomb, 0}));
    // The engine was given a pointer to a local and outlives it, so the router must be removed
    // before it goes out of scope.
    engine.RemoveInputHandler(&router);
    // One tap came from the direct call and one through the engine; the press that missed added
    // nothing.
    EXPECT_EQ(gPartTaps, 2);
}

}  // namespace
}  // namespace physics_test
