#include "playfield/MaterialController.h"

#include <cmath>
#include <cstdio>

#include "balance/IncreaseGemChanceCalculations.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/Log.h"
#include "playfield/GemMaterialPrefab.h"
#include "playfield/MaterialPrefab.h"
#include "playfield/ParticleEffectsController.h"
#include "playfield/PlayFieldLayout.h"
#include "playfield/SoundController.h"
#include "progression/GeneralUpgradeController.h"

namespace game {
namespace {

void PlayBreak(MaterialSize brokenSize, pw::Vec2 at) {
    ParticleEffectsController* effects = ParticleEffectsController::Instance;
    if (!effects) return;
    if (brokenSize == MaterialSize::Size5)
        effects->PlayBigMaterialBreak(at);
    else
        effects->PlayMaterialBreak(at);
}

// The three places of a split, h apart from the broken body's centre: right above, left above,
// right below. There is no fourth piece. A place inside a grinder's wheel moves out of it
// (ClearOfTheWheels).
constexpr pw::Vec2 kSplitOffsets[3] = {{1.f, 1.f}, {-1.f, 1.f}, {1.f, -1.f}};

// Where a piece of half side `halfSide` goes instead of `at` so that it is clear of both
// grinders' wheels: `at` itself, or, when `at` is closer to an axle than the wheel's radius
// plus the half side, the point that far from the axle on the line through `at`. An upright
// piece there touches the rim with a corner at most and is pushed off like one resting on it.
// A piece placed with its centre inside the rim (the lower piece of a block lying on a wheel)
// can instead be carried further in and held between the core and a tooth for good: it turns
// with the wheel, is never worn (a tooth wears a piece when their contact begins) nor
// collected, and its deep contact with the moving wheel slows every physics step after.
pw::Vec2 ClearOfTheWheels(pw::Vec2 at, float halfSide) {
    for (const float x : {-field::kGrinderX, field::kGrinderX}) {
        const pw::Vec2 axle{x, field::kGrinderY};
        const pw::Vec2 out = at - axle;
        const float distance = std::sqrt(out.x * out.x + out.y * out.y);
        const float clear = field::kGrinderCoreRadius + halfSide;
        if (distance >= clear) continue;
        at = distance > 0.f ? axle + out * (clear / distance) : axle + pw::Vec2{0.f, clear};
    }
    return at;
}

float Dot(pw::Vec2 a, pw::Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Where a piece of half side `halfSide` goes instead of `at` so that it lies on the same side
// of every rail and funnel slope as `from`, the centre of the body it was split from, clear of
// the plate by its half side. A piece placed across a plate (the lower right piece of a block
// resting against a rail, say) was pushed out on the far side, outside the field.
pw::Vec2 ClearOfTheWalls(pw::Vec2 at, pw::Vec2 from, float halfSide) {
    const float limit = field::kSideWallX - halfSide;
    if (std::fabs(from.x) < field::kSideWallX) at.x = std::fmax(-limit, std::fmin(limit, at.x));
    const float clear = halfSide + 0.5f * field::kWallThickness;
    for (const float side : {-1.f, 1.f}) {
        const pw::Vec2 top{side * field::kFunnelTopX, field::kFunnelTopY};
        const pw::Vec2 along = pw::Vec2{side * field::kFunnelBottomX, field::kFunnelBottomY} - top;
        const float length = std::sqrt(Dot(along, along));
        const pw::Vec2 dir = along * (1.f / length);
        // Unit normal towards the inside of the funnel (up and towards the centre line).
        const pw::Vec2 inward = side > 0.f ? pw::Vec2{-dir.y, dir.x} : pw::Vec2{dir.y, -dir.x};
        const float u = Dot(at - top, dir);
        if (u < -halfSide || u > length + halfSide) continue;
        const float d = Dot(at - top, inward);
        const float fromSide = Dot(from - top, inward) >= 0.f ? 1.f : -1.f;
        if (d * fromSide < clear) at = at + inward * (fromSide * clear - d);
    }
    return at;
}

pw::GameObject* TakeUpright(pw::ObjectPool& pool, const pw::PoolTemplate& tmpl, pw::Vec2 at, pw::Vec2 from) {
    pw::GameObject* go = pool.Take(tmpl, at);
    pw::Transform& t = go->transform();
    t.setRotation(0.f);
    // The template's scale is the piece's side.
    const float half = 0.5f * t.localScale().x;
    const pw::Vec2 clear = ClearOfTheWalls(ClearOfTheWheels(at, half), from, half);
    if (clear != at) t.setPosition(clear);
    return go;
}

}  // namespace

void MaterialController::Awake() {
    Instance = this;
    instantiatedObject.reserve(kInstantiatedObjectCapacity);
    EventsController::SubscribeMaterialElementChanged(this, &MaterialController::ClearMaterialsIfSelected);
    averageMaterialEarnings.SetupEarnings(kAverageEarningsSeconds);
}

void MaterialController::OnDestroy() {
    EventsController::UnsubscribeMaterialElementChanged(this, &MaterialController::ClearMaterialsIfSelected);
    if (Instance == this) Instance = nullptr;
}

void MaterialController::Update() {
    secondCountdown -= pw::Time::deltaTime();
    if (secondCountdown <= 0.f) {
        averageMaterialEarnings.AddEntry(cashEarnedInOneSecond);
        cashEarnedInOneSecond = 0;
        secondCountdown = 1.f;
    }
}

const pw::PoolTemplate* MaterialController::GetMaterialSize(MaterialSize size) const {
    switch (size) {
        case MaterialSize::Size5:
            return Size5Material;
        case MaterialSize::Size4:
            return Size4Material;
        case MaterialSize::Size3:
            return Size3Material;
        case MaterialSize::Size2:
            return Size2Material;
        case MaterialSize::Size1:
            return Size1Material;
        default:
            return SizeSmallestMaterial;
    }
}

const pw::PoolTemplate* MaterialController::GetGemMaterialSize(MaterialSize size) const {
    switch (size) {
        case MaterialSize::Size3:
            return GemSize3Material;
        case MaterialSize::Size2:
            return GemSize2Material;
        case MaterialSize::Size1:
            return GemSize1Material;
        default:
            return GemSizeSmallestMaterial;
    }
}

void MaterialController::SpawnMaterial(MaterialPrefab* original, MaterialSize size) {
    if (!original) return;
    pw::ObjectPool& pool = scene().pool();
    pw::Transform& t = original->transform();
    const MaterialSize brokenSize = original->materialSize;
    const ElementType element = original->elementType;

    if (size == MaterialSize::Size3 && GeneralUpgradeController::RollForGem()) {
        if (SoundController::Instance) SoundController::Instance->PlayGemAppear();
        const pw::Vec2 p = t.position();
        const pw::Vec2 local = t.localPosition();
        const float s = t.localScale().x;
        const float gemValue = IncreaseGemChanceCalculations::GetGemValue(element);
        SpawnGemMaterial(p, local, s * 0.5f, MaterialSize::Size3, gemValue);
        pool.Return(&original->gameObject());
        ++pieces.split;
        return;
    }

    const pw::Vec2 p = t.position();
    const pw::Vec2 local = t.localPosition();
    const float h = t.localScale().x * 0.5f;
    pool.Return(&original->gameObject());
    ++pieces.split;
    PlayBreak(brokenSize, local);

    const pw::PoolTemplate* tmpl = GetMaterialSize(size);
    if (!tmpl) return;
    for (const pw::Vec2& o : kSplitOffsets) {
        pw::GameObject* go = TakeUpright(pool, *tmpl, p + o * h, p);
        auto* piece = go->GetComponent<MaterialPrefab>();
        if (!piece) continue;
        piece->Setup(size, element);
        materialPrefab = piece;
        AddMaterialToList(piece);
    }
}

void MaterialController::SpawnGemMaterial(pw::Vec2 position, pw::Vec2 localPosition, float scale,
                                          MaterialSize size, float gemValue) {
    PlayBreak(size, localPosition);
    const pw::PoolTemplate* tmpl = GetGemMaterialSize(size);
    if (!tmpl) return;
    pw::ObjectPool& pool = scene().pool();
    for (const pw::Vec2& o : kSplitOffsets) {
        pw::GameObject* go = TakeUpright(pool, *tmpl, position + o * scale, position);
        if (auto* gem = go->GetComponent<GemMaterialPrefab>()) gem->SetupGem(size, gemValue);
    }
}

void MaterialController::SpawnGemMaterial(GemMaterialPrefab* original, MaterialSize size, float gemValue) {
    if (!original) return;
    pw::Transform& t = original->transform();
    const pw::Vec2 p = t.position();
    const float h = t.localScale().x * 0.5f;
    PlayBreak(original->materialSize, t.localPosition());
    const pw::PoolTemplate* tmpl = GetGemMaterialSize(size);
    if (!tmpl) return;
    pw::ObjectPool& pool = scene().pool();
    for (const pw::Vec2& o : kSplitOffsets) {
        pw::GameObject* go = TakeUpright(pool, *tmpl, p + o * h, p);
        if (auto* gem = go->GetComponent<GemMaterialPrefab>()) gem->SetupGem(size, gemValue);
    }
}

void MaterialController::AddMaterialToList(MaterialPrefab* material) {
    if (!material) return;
    instantiatedObject.try_emplace(material->gameObject().GetInstanceID(), material);
}

MaterialPrefab* MaterialController::GetSpawnedMaterial(int id) const {
    const auto it = instantiatedObject.find(id);
    return it == instantiatedObject.end() ? nullptr : it->second;
}

void MaterialController::ClearMaterials() {
    pw::ObjectPool& pool = scene().pool();
    for (auto& [id, material] : instantiatedObject) {
        if (material->materialSize == MaterialSize::SizeSmallest) continue;
        if (!material->gameObject().activeInHierarchy()) continue;
        pool.Return(&material->gameObject());
        ++pieces.cleared;
    }
}

void MaterialController::ClearMaterialsIfSelected() {
    if (SaveGameController::GetClearMaterialsOnChange()) ClearMaterials();
}

bool MaterialController::ReturnIfLost(pw::GameObject& body, pw::Vec2 position, bool isPiece) {
    if (!field::IsFarOutsideField(position.y)) return false;
    MaterialController* self = Instance;
    const bool first = !self || (self->pieces.lost == 0 && self->lostBombs == 0);
    if (self) {
        if (isPiece)
            ++self->pieces.lost;
        else
            ++self->lostBombs;
    }
    if (first) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Play field: %s at (%.1f, %.1f) m fell out of the field and went back to the pool; "
                      "further ones are counted, not logged",
                      body.name().c_str(), static_cast<double>(position.x), static_cast<double>(position.y));
        pw::Log::Warning(text);
    }
    body.scene().pool().Return(&body);
    return true;
}

void MaterialController::AddCashFromMaterial(double amount) {
    cashEarnedInOneSecond += amount;
    SaveGameController::AddToCash(amount);
}

}  // namespace game
