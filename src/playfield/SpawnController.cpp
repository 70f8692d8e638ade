#include "playfield/SpawnController.h"

#include <string>
#include "balance/MaterialCalculations.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

#include "core/EventsController.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "progression/GeneralUpgradeController.h"

namespace game {

void SpawnController::Start() {
    currentCountdown = 0.f;
    jamsShaken = 0;
    EventsController::SubscribeMaterialElementChanged(this, &SpawnController::UpdateMaterialChanged);
    EventsController::SubscribeMaterialSpawnSpeedUpgraded(this, &SpawnController::CheckSpawnSpeed);
    subscribed_ = true;
    contactFilter = pw::ContactFilter2D::NoFilter();
}

void SpawnController::OnDestroy() {
    // The object can be destroyed before Start has run; then there is nothing to unsubscribe.
    if (!subscribed_) return;
    EventsController::UnsubscribeMaterialElementChanged(this, &SpawnController::UpdateMaterialChanged);
    EventsController::UnsubscribeMaterialSpawnSpeedUpgraded(this, &SpawnController::CheckSpawnSpeed);
    subscribed_ = false;
}

void SpawnController::Update() {
    const float dt = pw::Time::deltaTime();
    currentCountdown -= dt;
    if (currentCountdown >= 0.f) {
        WatchForJam(dt, false);
        return;
    }
    // The period restarts before the area is tested, so a blocked or unset area uses up its turn
    // and the next attempt goes to the other side. Overshot time is dropped: a long frame still
    // makes a single attempt.
    currentCountdown = MaterialCalculations::SpawnSpeed();
    pw::Collider2D* area;
    if (spawnOnLeft) {
        area = spawnArea1;
        spawnOnLeft = false;
    } else {
        area = spawnArea2;
        spawnOnLeft = true;
    }
    if (!area || SpawnAreaBlocked(area)) {
        WatchForJam(dt, false);
        return;
    }
    SpawnMaterial(area->transform().position());
    WatchForJam(dt, true);
}

void SpawnController::WatchForJam(float dt, bool spawned) {
    MaterialController* materials = MaterialController::Instance;
    if (!materials) return;
    const std::int64_t progress =
        materials->toothContacts + materials->pieces.split + materials->pieces.collected;
    if (spawned || progress != lastProgress_) {
        lastProgress_ = progress;
        stillSeconds_ = 0.f;
        return;
    }
    stillSeconds_ += dt;
    if (stillSeconds_ < kJamSeconds) return;
    // Restarted before the knock, so a field that stays stuck is knocked again only after another
    // full kJamSeconds.
    stillSeconds_ = 0.f;
    ShakeLoose();
}

void SpawnController::ShakeLoose() {
    MaterialController* materials = MaterialController::Instance;
    int knocked = 0;
    for (const auto& [id, piece] : materials->instantiatedObject) {
        if (!piece->gameObject().activeInHierarchy() || !piece->rb) continue;
        piece->rb->setVelocity(piece->rb->velocity() +
                               pw::Vec2{pw::Random::Range(-0.5f, 0.5f) * kShakeSpeed, kShakeSpeed});
        ++knocked;
    }
    if (knocked == 0) return;  // an empty field waiting for its next block is not jammed
    if (jamsShaken++ == 0)
        pw::Log::Info("the field was jammed (" + std::to_string(knocked) + " pieces, nothing ground for " +
                      std::to_string(static_cast<int>(kJamSeconds)) + " s): knocked loose");
}

bool SpawnController::SpawnAreaBlocked(const pw::Collider2D* area) {
    spawnBlockHits =
        pw::Physics2D::OverlapCollider(area, contactFilter, BallsInFullArea.data(), kBlockedAreaCapacity);
    return spawnBlockHits > 0;
}

void SpawnController::SpawnMaterial(pw::Vec2 position) {
    pw::ObjectPool& pool = scene().pool();
    if (GeneralUpgradeController::RollForBomb()) {
        if (bomb) pool.Take(*bomb, position)->transform().setRotation(0.f);
        return;
    }
    MaterialController* materials = MaterialController::Instance;
    if (!materials) return;
    const pw::PoolTemplate* tmpl = materials->GetMaterialSize(MaterialCalculations::SpawnSize());
    if (!tmpl) return;
    pw::GameObject* go = pool.Take(*tmpl, position);
    go->transform().setRotation(0.f);
    if (auto* block = go->GetComponent<MaterialPrefab>()) {
        block->SetupLargest(MaterialCalculations::SpawnSize());
        materials->AddMaterialToList(block);
    }
}

void SpawnController::CheckSpawnSpeed() {
    const float spawnTime = MaterialCalculations::SpawnSpeed();
    // With 1.8 s left and a new period of 1.2 s the wait becomes 1.2 s; with 0.5 s left it stays
    // 0.5 s.
    if (currentCountdown > spawnTime) currentCountdown = spawnTime;
}

void SpawnController::UpdateMaterialChanged() {
    currentCountdown = MaterialCalculations::SpawnSpeed();
}

}  // namespace game
