#pragma once
// The spawn timer of the field: every spawn period it tries the left and the right spawn area
// in turn and drops a full-size block of the selected material there (or, by the bomb roll, a
// bomb), unless something already fills that area.
//
// It also un-jams the field. Blocks can wedge across the funnel above the wheels, resting on
// the rails and on each other like an arch: they keep the spawn areas full, touch no tooth
// and would stay so for good, the income stopped. When for kJamSeconds nothing spawned, no
// piece touched a tooth, split or reached the collector while pieces are in the field, every
// piece gets a knock (kShakeSpeed up and a random part of it sideways), which brings the arch
// down onto the teeth. A working field, even a full one grinding a hard material, makes tooth
// contacts all the time and is never knocked.
#include <array>
#include <cstdint>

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
    static constexpr float kJamSeconds = 10.f;
    static constexpr float kShakeSpeed = 3.f;  // m/s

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

    // Knocks given to a jammed field since the field was last built (tests, diagnostics).
    static inline int jamsShaken = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Advances the jam watch by `dt` seconds; `spawned` when a block or bomb was just dropped.
    void WatchForJam(float dt, bool spawned);
    void ShakeLoose();

    bool subscribed_ = false;
    float stillSeconds_ = 0.f;        // seconds without a spawn or a piece's progress
    std::int64_t lastProgress_ = -1;  // tooth contacts + splits + collected at the last look
};

}  // namespace game
