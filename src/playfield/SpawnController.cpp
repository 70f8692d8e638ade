#include "playfield/SpawnController.h"

#include "balance/MaterialCalculations.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "progression/GeneralUpgradeController.h"
#include "shell/EventsController.h"

namespace game {

void SpawnController::Start() {
    currentCountdown = 0.f;
    EventsController::SubscribeMaterialElementChanged(this, &SpawnController::UpdateMaterialChanged);
    EventsController::SubscribeMaterialSpawnSpeedUpgraded(this, &SpawnController::CheckSpawnSpeed);
    subscribed_ = true;
    contactFilter = pw::ContactFilter2D::NoFilter();
}

void SpawnController::OnDestroy() {
    if (!subscribed_) return;
    EventsController::UnsubscribeMaterialElementChanged(this, &SpawnController::UpdateMaterialChanged);
    EventsController::UnsubscribeMaterialSpawnSpeedUpgraded(this, &SpawnController::CheckSpawnSpeed);
    subscribed_ = false;
}

void SpawnController::Update() {
    currentCountdown -= pw::Time::deltaTime();
    if (currentCountdown >= 0.f) return;
    currentCountdown = MaterialCalculations::SpawnSpeed();
    pw::Collider2D* area;
    if (spawnOnLeft) {
        area = spawnArea1;
        spawnOnLeft = false;
    } else {
        area = spawnArea2;
        spawnOnLeft = true;
    }
    if (!area || SpawnAreaBlocked(area)) return;
    SpawnMaterial(area->transform().position());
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
    if (currentCountdown > spawnTime) currentCountdown = spawnTime;
}

void SpawnController::UpdateMaterialChanged() {
    currentCountdown = MaterialCalculations::SpawnSpeed();
}

}  // namespace game
