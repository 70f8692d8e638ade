#pragma once
// The spawn timer of the field: every spawn period it tries the left and the right spawn area
// in turn and drops a full-size block of the selected material there (or, by the bomb roll, a
// bomb), unless something already fills that area.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collision2D.h"

namespace pw {
class Collider2D;
struct PoolTemplate;
}  // namespace pw

namespace game {

class SpawnController : public pw::Component {
public:
    static constexpr int kBlockedAreaCapacity = 20;

    pw::Collider2D* spawnArea1 = nullptr;  // left
    pw::Collider2D* spawnArea2 = nullptr;  // right
    const pw::PoolTemplate* bomb = nullptr;
    float currentCountdown = 0.f;  // seconds to the next attempt
    bool spawnOnLeft = false;      // the first attempt uses spawnArea2
    pw::ContactFilter2D contactFilter;

    // Colliders found by the last blocked-area test, and its result buffer.
    static inline int spawnBlockHits = 0;
    static inline std::array<pw::Collider2D*, kBlockedAreaCapacity> BallsInFullArea{};

    // A bomb (by the bomb roll) or a full-size block of the selected material at `position`.
    void SpawnMaterial(pw::Vec2 position);
    // Something other than the area itself overlaps it.
    bool SpawnAreaBlocked(const pw::Collider2D* area);
    // A faster spawn rate shortens the current wait, never lengthens it.
    void CheckSpawnSpeed();
    // A new material starts its own full wait.
    void UpdateMaterialChanged();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};

}  // namespace game
