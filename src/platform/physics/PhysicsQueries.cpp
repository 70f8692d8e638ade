// Overlap queries: a broad-phase pass over the bounds, then the exact shape test. Results go
// into the caller's buffer; nothing is allocated.
#include "platform/engine/GameObject.h"
#include "platform/physics/Box2DBridge.h"

namespace pw {
namespace {

// Box2D hands ReportFixture every fixture whose broad-phase bounds meet the query box. These
// bounds are looser than the shapes, so each report is only a candidate. The public fields choose
// the tests: cheap ones on identity and layer come first, the geometric one last. Returning true
// moves on to the next candidate, false ends the query.
class Collect final : public b2QueryCallback {
public:
    Collect(Collider2D** results, int capacity) : results_(results), capacity_(capacity) {}
    // Returns false once the buffer is full, which ends the query.
    bool Add(Collider2D* c) {
        // Writes before it looks at the capacity, so the capacity must be at least 1; the queries
        // return early otherwise. With capacity 1 the first hit is stored and ends the search.
        results_[count_++] = c;
        return count_ < capacity_;
    }
    int count() const { return count_; }

    // Set by the query kind.
    const b2Fixture* self = nullptr;
    const b2Shape* shape = nullptr;
    b2Transform shapeTransform;
    const ContactFilter2D* filter = nullptr;
    int layerMask = kAllLayers;
    bool pointOnly = false;
    b2Vec2 point;

    bool ReportFixture(b2Fixture* f) override {
        if (f == self) return true;
        Collider2D* c = ColliderOf(f);
        if (!c) return true;
        const int layer = c->gameObject().layer();
        // A filter, when set, decides alone and layerMask is ignored. Circle and point queries set
        // no filter, so they report sensors as well as solid colliders.
        if (filter ? !filter->Accepts(layer, f->IsSensor()) : (layerMask & Layers::MaskOf(layer)) == 0)
            return true;
        if (pointOnly) {
            if (!f->TestPoint(point)) return true;
        } else if (!b2TestOverlap(shape, 0, f->GetShape(), 0, shapeTransform, f->GetBody()->GetTransform())) {
            return true;
        }
        return Add(c);
    }

private:
    Collider2D** results_;
    int capacity_;
    int count_ = 0;
};

}  // namespace

int PhysicsWorld::OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter,
                                  Collider2D** results, int capacity) const {
    if (!collider || !results || capacity <= 0 || !collider->isSimulated()) return 0;
    const b2Fixture* self = collider->fixture_;
    Collect q(results, capacity);
    q.self = self;
    q.shape = self->GetShape();
    // The body's pose is used, not the transform's: a move made by a script counts here once it
    // has been pushed to the body.
    q.shapeTransform = self->GetBody()->GetTransform();
    q.filter = &filter;
    impl_->world.QueryAABB(&q, self->GetAABB(0));
    return q.count();
}

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, int layerMask, Collider2D** results,
                                int capacity) const {
    // Written as a negation so that NaN is refused along with negative radii; zero passes.
    if (!results || capacity <= 0 || !(radius >= 0.f)) return 0;
    b2CircleShape circle;
    circle.m_p.SetZero();
    circle.m_radius = radius;
    Collect q(results, capacity);
    q.shape = &circle;
    // The circle sits at its local origin, so the centre enters the exact test through this
    // transform alone.
    q.shapeTransform.Set(ToB2(center), 0.f);
    q.layerMask = layerMask;
    b2AABB box;
    box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
    box.upperBound = ToB2(center) + b2Vec2(radius, radius);
    impl_->world.QueryAABB(&q, box);
    return q.count();
}

int PhysicsWorld::OverlapPointAll(Vec2 point, int layerMask, Collider2D** results, int capacity) const {
    if (!results || capacity <= 0) return 0;
    Collect q(results, capacity);
    q.pointOnly = true;
    q.point = ToB2(point);
    q.layerMask = layerMask;
    b2AABB box;
    const b2Vec2 e(b2_epsilon, b2_epsilon);
    box.lowerBound = q.point - e;
    box.upperBound = q.point + e;
    impl_->world.QueryAABB(&q, box);
    return q.count();
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, int layerMask) const {
    Collider2D* hit = nullptr;
    // With room for one result, several colliders under the point yield whichever the broad phase
    // reports first, not the nearest or topmost.
    return OverlapPointAll(point, layerMask, &hit, 1) == 1 ? hit : nullptr;
}

}  // namespace pw
