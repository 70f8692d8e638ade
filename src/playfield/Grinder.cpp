#include "playfield/Grinder.h"

#include <cmath>

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "core/EventsController.h"
#include "persistence/ComfortSettings.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/WorldText.h"
#include "platform/services/Random.h"
#include "playfield/Tooth.h"

namespace game {
namespace {
constexpr float kDegToRad = 0.017453292519943295f;
}

void Grinder::OnEnable() {
    EventsController::SubscribeOverDriveStarted(this, &Grinder::StartOverDrive);
    EventsController::SubscribeOverDriveEnded(this, &Grinder::EndOverDrive);
    EventsController::SubscribeGrinderUpgraded(this, &Grinder::Setup);
    EventsController::SubscribeGrinderElementChanged(this, &Grinder::UpdateElement);
    fixedPosition = transform().localPosition();
}

void Grinder::OnDisable() {
    EventsController::UnsubscribeOverDriveStarted(this, &Grinder::StartOverDrive);
    EventsController::UnsubscribeOverDriveEnded(this, &Grinder::EndOverDrive);
    EventsController::UnsubscribeGrinderUpgraded(this, &Grinder::Setup);
    EventsController::UnsubscribeGrinderElementChanged(this, &Grinder::UpdateElement);
}

void Grinder::Start() {
    teethList.reserve(kTeethCapacity);
    Setup();
}

void Grinder::Setup() {
    UpdateText();
    speed = GrinderCalculations::SpinSpeed();
    // An upgrade bought during overdrive must not drop the boost.
    if (overDriveEnabled) speed += kOverDriveSpeed;
    // Level 0 already has one tooth.
    const int wanted = GrinderCalculations::CurrentToothCountLevel() + 1;
    if (toothCount != wanted) {
        toothCount = wanted;
        // The old ring goes back to the pool first, since SetupTeeth only appends.
        CleanupTeeth();
        SetupTeeth();
    }
    if (GrinderSaveData* data = GrinderCalculations::GrinderSaveData()) {
        const float maxSpin = GrinderCalculations::MaxSpinLevel();
        if (data->SpinLevel > maxSpin) data->SpinLevel = maxSpin;
    }
}

void Grinder::UpdateElement() {
    Setup();
}

void Grinder::UpdateText() {
    if (!selectedElement) return;
    const std::string_view name = ElementHelper::String(SaveGameController::GetSelctedTeethType());
    selectedElement->text.assign(name.data(), name.size());
}

void Grinder::SetupTeeth() {
    if (!tooth) return;
    pw::ObjectPool& pool = scene().pool();
    for (int i = 0; i < toothCount; ++i) {
        pw::GameObject* go = pool.Take(*tooth, transform().position(), &transform());
        pw::Transform& t = go->transform();
        t.setLocalScale({0.1f, 0.1f});
        const float a = 360.f / static_cast<float>(toothCount) * static_cast<float>(i);
        t.setLocalPosition({std::cos(a * kDegToRad) * radius, std::sin(a * kDegToRad) * radius});
        t.setLocalRotation(a + 270.f);
        spawnedTooth = go->GetComponent<Tooth>();
        if (spawnedTooth) spawnedTooth->FitToRing(toothCount, radius);
        teethList.push_back(spawnedTooth);
    }
}

void Grinder::CleanupTeeth() {
    pw::ObjectPool& pool = scene().pool();
    for (Tooth* t : teethList)
        if (t) pool.Return(&t->gameObject());
    teethList.clear();
}

void Grinder::StartOverDrive() {
    overDriveEnabled = true;
    // Computed afresh rather than added to speed, so a repeated start event cannot stack the
    // boost.
    speed = kOverDriveSpeed + GrinderCalculations::SpinSpeed();
}

void Grinder::EndOverDrive() {
    overDriveEnabled = false;
    speed = GrinderCalculations::SpinSpeed();
    // The last shake may have left the wheel off centre; this move brings it back to rest.
    if (!ComfortSettings::ReducedMotion())
        shake_.Start(transform(), fixedPosition, kShakeSeconds, MoveEase::Accelerate);
}

void Grinder::Update() {
    const float dt = pw::Time::deltaTime();
    // Advancing before a new target is set lets the previous move take effect. A 16 ms frame
    // outlasts the 10 ms move and lands on its target; a 5 ms frame covers a quarter of the way,
    // as the easing squares 0.5.
    shake_.Advance(transform(), dt);
    if (overDriveEnabled && ComfortSettings::ReducedMotion()) {
        // Reduced motion: the wheel stays where it belongs, however fast it turns.
        shake_.Cancel();
        transform().setLocalPosition(fixedPosition);
    } else if (overDriveEnabled) {
        // A point in the unit ball, scaled down to the shake range.
        float x, y, z;
        // Points of the cube outside the ball are drawn again. Dropping z afterwards makes offsets
        // near the centre more likely than an even spread over the disc, and none exceeds 0.05 m.
        do {
            x = pw::Random::Range(-1.f, 1.f);
            y = pw::Random::Range(-1.f, 1.f);
            z = pw::Random::Range(-1.f, 1.f);
        } while (x * x + y * y + z * z > 1.f);
        shake_.Start(transform(), fixedPosition + pw::Vec2(x, y) * kShakeRange, kShakeSeconds,
                     MoveEase::Accelerate);
    }
    // The body turns the wheel (and the transform follows it after each step): clockwise,
    // that is negative, when turning left.
    if (rb) {
        rb->setAngularVelocity(rotateLeft ? -speed : speed);
    } else {
        // Without a body nothing else turns the wheel, so the angle is stepped here by speed times
        // frame time.
        transform().setLocalRotation(transform().localRotation() + (rotateLeft ? -speed : speed) * dt);
    }
}

}  // namespace game
