/*
 * Copies the material colliders around a point out of the shared query buffer into the caller's
 * record, leaving out empty and destroyed entries.
 */
#include "playfield/GetTargets2D.h"

#include "balance/BaseCalculations.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics2D.h"

namespace game {

Target2DHits& GetTargets2D::GetTarget2DHitsRandomOrder(Target2DHits& target2DHits,
                                                       const pw::Transform& transform, float range) {
    target2DHits.Hits = 0;
    // The mask is looked up once, on the first call.
    static const int materialMask = pw::Layers::GetMask(BaseCalculations::MaterialTag);
    getTargetInRangeHits =
        pw::Physics2D::OverlapCircle(transform.position(), range, materialMask, hits.data(), kCapacity);
    if (getTargetInRangeHits <= 0) return target2DHits;
    for (int i = 0; i < getTargetInRangeHits; ++i) {
        pw::Collider2D* c = hits[static_cast<size_t>(i)];
        // Skipped entries leave no gaps, so Hits can be below the query's count; equal capacities
        // keep the writes in bounds.
        if (!c || c->gameObject().isDestroyed()) continue;
        target2DHits.ValidHits[static_cast<size_t>(target2DHits.Hits++)] = c;
    }
    return target2DHits;
}

}  // namespace game
