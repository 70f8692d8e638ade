#include "playfield/PlayFieldLayout.h"

#include <cmath>
#include <string>

#include "balance/BaseCalculations.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "playfield/FieldBackdrop.h"
#include "playfield/FloatingTextController.h"
#include "playfield/GameController.h"
#include "playfield/Grinder.h"
#include "playfield/MaterialController.h"
#include "playfield/MovingChain.h"
#include "playfield/ParticleEffectsController.h"
#include "playfield/PlayFieldTemplates.h"
#include "playfield/SoundController.h"
#include "playfield/SpawnController.h"
#include "playfield/Spinning.h"

namespace game {
namespace {

using namespace field;

// Draw order of the scenery, back to front (bodies and effects are in PlayFieldTemplates).
constexpr int kOrderBackdrop = -100;
constexpr int kOrderFarCog = -60;
constexpr int kOrderChain = -40;
constexpr int kOrderMachinery = -20;
constexpr int kOrderWall = 2;
// Above the walls, so a wheel that overlaps a plate is drawn in front of it, and below the label,
// which stays readable on the hub.
constexpr int kOrderGrinder = 5;
constexpr int kOrderLabel = 8;
constexpr int kOrderDust = 15;
constexpr int kOrderVignette = 100;

constexpr const char* kMachineryLayer = "Machinery";

const pw::Color kSteel = pw::Color::Hex(0x5E6B7E);
const pw::Color kSteelDark = pw::Color::Hex(0x3A4454);
// Partly transparent, so an outline darkens what lies under it instead of covering it.
const pw::Color kRim = pw::Color(0.03f, 0.04f, 0.07f, 0.6f);
const pw::Color kBrass = pw::Color::Hex(0xC79A45);

// `at` is a local position when there is a parent and a world position when there is none. Child
// offsets below are therefore measured in the parent's own axes and turn with it.
pw::GameObject* Make(pw::Scene& s, const char* name, pw::Vec2 at, pw::Transform* parent = nullptr) {
    pw::GameObject* go = s.CreateGameObject(name, parent);
    if (parent)
        go->transform().setLocalPosition(at);
    else
        go->transform().setPosition(at);
    return go;
}

pw::SpriteRenderer* Sprite(pw::GameObject& go, pw::SpriteShape shape, pw::Color color, int order) {
    auto* s = go.AddComponent<pw::SpriteRenderer>();
    s->shape = std::move(shape);
    s->color = color;
    s->sortingOrder = order;
    return s;
}

// A steel plate: a static box that looks riveted and lit from above.
void Plate(pw::Scene& s, const char* name, pw::Vec2 from, pw::Vec2 to, float thickness,
           float friction = kWallFriction) {
    const pw::Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    pw::GameObject* go = Make(s, name, (from + to) * 0.5f);
    go->transform().setRotation(std::atan2(d.y, d.x) * 57.29578f);
    go->AddComponent<pw::BoxCollider2D>(pw::Vec2{length, thickness})->setFriction(friction);
    auto* sprite =
        Sprite(*go, pw::RoundedRectShape{{length, thickness}, thickness * 0.45f}, kSteel, kOrderWall);
    sprite->outlineWidth = 0.05f;
    sprite->outlineColor = kRim;
    sprite->gloss = 0.3f;
    sprite->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.3f);
    const int rivets = static_cast<int>(length / 0.9f);
    for (int i = 0; i < rivets; ++i) {
        const float x = -0.5f * length + (static_cast<float>(i) + 0.5f) * length / static_cast<float>(rivets);
        auto* r = Sprite(*Make(s, "Rivet", {x, 0.f}, &go->transform()), pw::CircleShape{thickness * 0.16f},
                         pw::Color::Hex(0x8C98AA), kOrderWall);
        r->gloss = 0.5f;
    }
}

pw::GameObject* Cog(pw::Scene& s, const char* name, pw::Vec2 at, float radius, int teeth, pw::Color color,
                    int order, float speed) {
    pw::GameObject* go = Make(s, name, at);
    pw::GearShape gear{radius, radius * 0.84f, teeth, 0.5f, 0.62f, radius * 0.22f};
    auto* sprite = Sprite(*go, gear, color, order);
    sprite->warmAllTurns = true;
    sprite->hubRadius = radius * 0.3f;
    sprite->hubColor = color.Lerp(pw::Color::Black(), 0.35f);
    sprite->outlineWidth = 0.04f;
    sprite->outlineColor = pw::Color(0.f, 0.f, 0.f, 0.25f);
    go->AddComponent<Spinning>()->speedRot = {0.f, 0.f, speed};
    return go;
}

void BuildCamera(pw::Scene& s) {
    auto* camera = Make(s, "Main Camera", {0.f, 0.f})->AddComponent<pw::Camera>();
    // Half the visible height: the view spans twice this value from bottom to top.
    camera->orthographicSize = kCameraHalfHeight;
    // The backdrop draws the background gradient in its own cached layer.
    camera->backgroundGradient = false;
    // The same colour as the bottom of the backdrop, so an area the backdrop leaves uncovered does
    // not stand out.
    camera->backgroundColor = pw::Color::Hex(0x10141E);
    auto* backdrop = Make(s, "Backdrop", {0.f, 0.f})->AddComponent<FieldBackdrop>();
    backdrop->top = pw::Color::Hex(0x33466A);
    backdrop->bottom = pw::Color::Hex(0x10141E);
    backdrop->sortingOrder = kOrderBackdrop;
    Make(s, "Vignette", {0.f, 0.f})->AddComponent<FieldVignette>()->sortingOrder = kOrderVignette;
}

Grinder* BuildGrinder(pw::Scene& s, const char* name, float x, bool rotateLeft) {
    pw::GameObject* go = s.CreateGameObject(name);
    go->SetActive(false);
    go->transform().setPosition({x, kGrinderY});
    go->setTag("Grinder");
    go->setLayer(pw::Layers::NameToLayer(kGrinderLayer));
    auto* rb = go->AddComponent<pw::Rigidbody2D>(pw::RigidbodyType2D::Kinematic);
    auto* core = go->AddComponent<pw::CircleCollider2D>(kGrinderCoreRadius);
    core->setFriction(kGrinderFriction);
    // The wheel: a ridged steel rim, a darker web with spokes, and a brass hub.
    pw::GearShape rim{kGrinderCoreRadius, kGrinderCoreRadius - 0.08f, 36, 0.5f, 0.7f, 0.f};
    auto* wheel = Sprite(*go, rim, kSteel, kOrderGrinder);
    wheel->warmAllTurns = true;
    wheel->outlineWidth = 0.06f;
    wheel->outlineColor = kRim;
    wheel->gloss = 0.35f;
    wheel->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.35f);
    wheel->shadowOffset = {0.1f, -0.16f};
    Sprite(*Make(s, "Web", {0.f, 0.f}, &go->transform()), pw::CircleShape{kGrinderCoreRadius * 0.8f},
           kSteelDark, kOrderGrinder);
    for (int i = 0; i < 3; ++i) {
        pw::GameObject* spoke = Make(s, "Spoke", {0.f, 0.f}, &go->transform());
        spoke->transform().setLocalRotation(60.f * static_cast<float>(i));
        auto* sp =
            Sprite(*spoke, pw::CapsuleShape{{kGrinderCoreRadius * 1.5f, 0.24f}}, kSteel, kOrderGrinder);
        sp->gloss = 0.25f;
        sp->warmAllTurns = true;
    }
    auto* hub =
        Sprite(*Make(s, "Hub", {0.f, 0.f}, &go->transform()), pw::CircleShape{0.42f}, kBrass, kOrderGrinder);
    hub->outlineWidth = 0.05f;
    hub->outlineColor = kRim;
    hub->gloss = 0.5f;
    hub->warmAllTurns = true;
    pw::GameObject* label = Make(s, "SelectedElement", {0.f, 0.f}, &go->transform());
    auto* text = label->AddComponent<pw::WorldText>();
    text->size = 0.42f;
    text->color = pw::Color::Hex(0xFFF6E0);
    text->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.75f);
    text->offset = {0.f, -0.85f};
    text->sortingOrder = kOrderLabel;

    auto* grinder = go->AddComponent<Grinder>();
    grinder->rb = rb;
    grinder->rotateLeft = rotateLeft;
    grinder->radius = kToothRingRadius;
    grinder->tooth = &PlayFieldTemplates::ToothTemplate();
    grinder->selectedElement = text;
    go->SetActive(true);
    return grinder;
}

pw::HingeJoint2D* BuildMotorWheel(pw::Scene& s, const char* name, float x, float speed) {
    pw::GameObject* go = Make(s, name, {x, kMotorWheelY});
    // The wheels turn behind the field like the cogs, on a layer that touches nothing: their
    // tops turn outwards, and a wheel that touched the pieces threw them at the rails and
    // wedged them between rail and rim. The circle stays: it gives the body the inertia the
    // motor turns.
    const int machinery = pw::Layers::NameToLayer(kMachineryLayer);
    for (int layer = 0; layer < pw::Layers::kCount; ++layer)
        pw::Physics2D::IgnoreLayerCollision(machinery, layer);
    go->setLayer(machinery);
    auto* rb = go->AddComponent<pw::Rigidbody2D>();
    rb->setGravityScale(0.f);
    rb->setAngularDrag(0.f);
    go->AddComponent<pw::CircleCollider2D>(kMotorWheelRadius * 0.8f);
    pw::GearShape gear{kMotorWheelRadius, kMotorWheelRadius * 0.8f, 12, 0.5f, 0.6f, 0.f};
    auto* sprite = Sprite(*go, gear, kSteel.Lerp(kBrass, 0.35f), kOrderMachinery);
    sprite->warmAllTurns = true;
    sprite->hubRadius = kMotorWheelRadius * 0.32f;
    sprite->hubColor = kSteelDark;
    sprite->outlineWidth = 0.05f;
    sprite->outlineColor = kRim;
    sprite->gloss = 0.35f;
    for (int i = 0; i < 2; ++i) {
        pw::GameObject* spoke = Make(s, "Spoke", {0.f, 0.f}, &go->transform());
        spoke->transform().setLocalRotation(90.f * static_cast<float>(i));
        Sprite(*spoke, pw::CapsuleShape{{kMotorWheelRadius * 1.3f, 0.13f}}, kSteelDark, kOrderMachinery)
            ->warmAllTurns = true;
    }
    auto* joint = go->AddComponent<pw::HingeJoint2D>();
    joint->setUseMotor(true);
    joint->setMotor({speed, kMotorMaxTorque});
    return joint;
}

MovingChain* BuildChain(pw::Scene& s, float x, float topY, int links) {
    // Two levels are needed. The holder stays at the given point, while MovingChain moves the
    // inner object to plus or minus kChainMoveY in local coordinates. Moving the holder itself
    // would send it to a height near the world origin.
    pw::GameObject* holder = Make(s, "MovingChain", {x, topY});
    pw::GameObject* chain = Make(s, "Chain", {0.f, 0.f}, &holder->transform());
    const float pitch = 0.34f;  // m between link centres
    for (int i = 0; i < links; ++i) {
        // Links hang downwards from the holder. They are 0.42 to 0.44 long but only 0.34 apart, so
        // neighbours overlap and the chain shows no gaps. Odd links are narrow, as if seen from
        // the side.
        pw::GameObject* link = Make(s, "Link", {0.f, -pitch * static_cast<float>(i)}, &chain->transform());
        const bool side = i % 2 == 1;
        auto* sp = Sprite(*link, pw::CapsuleShape{side ? pw::Vec2{0.1f, 0.42f} : pw::Vec2{0.24f, 0.44f}},
                          side ? kSteel : kSteelDark, kOrderChain);
        sp->outlineWidth = side ? 0.f : 0.03f;
        sp->outlineColor = kRim;
    }
    // Hangs 0.54 below the centre of the last link. With 14 links that link is at -4.42 and the
    // weight at -4.96.
    pw::GameObject* hook =
        Make(s, "Weight", {0.f, -pitch * static_cast<float>(links) - 0.2f}, &chain->transform());
    auto* w =
        Sprite(*hook, pw::RoundedRectShape{{0.6f, 0.5f}, 0.1f}, kBrass.Lerp(kSteelDark, 0.3f), kOrderChain);
    w->gloss = 0.4f;
    w->outlineWidth = 0.04f;
    w->outlineColor = kRim;
    auto* moving = holder->AddComponent<MovingChain>();
    moving->chain = &chain->transform();
    moving->speed = kChainMoveSeconds;
    moving->moveYDistance = kChainMoveY;
    moving->time = kChainReverseSeconds;
    return moving;
}

pw::ParticleSystem* Dust(pw::Scene& s, const char* name, pw::Vec2 at) {
    auto* ps = Make(s, name, at)->AddComponent<pw::ParticleSystem>();
    pw::ParticleSettings d;
    // Room for the steady state: 3 particles a second living at most 8 seconds make about 24, and
    // the opening burst adds 8, so 32 stay below the limit of 40.
    d.capacity = 40;
    d.burstCount = 8;
    d.emissionRate = 3.f;
    d.lifetimeMin = 4.f;
    d.lifetimeMax = 8.f;
    d.speedMin = 0.05f;
    d.speedMax = 0.3f;
    d.emitRadius = 3.f;
    // Positive y, so the dust drifts slowly upwards while it shrinks and fades to full
    // transparency.
    d.gravity = {0.f, 0.05f};
    d.startSize = 0.09f;
    d.endSize = 0.03f;
    d.round = true;
    d.startColor = pw::Color::Hex(0xFFE6B0, 0.35f);
    d.endColor = pw::Color::Hex(0xFFE6B0, 0.f);
    ps->settings = d;
    ps->sortingOrder = kOrderDust;
    ps->Play();
    return ps;
}

void BuildEffects(pw::Scene& s) {
    pw::GameObject* fx = Make(s, "ParticleEffectsController", {0.f, 0.f});
    auto* effects = fx->AddComponent<ParticleEffectsController>();
    effects->dust1 = Dust(s, "Dust1", {-2.5f, 1.5f});
    effects->dust2 = Dust(s, "Dust2", {2.5f, -2.f});
    effects->bigMatBreak = &PlayFieldTemplates::BigMaterialBreak();
    effects->materialBreak = &PlayFieldTemplates::MaterialBreak();
    effects->explosion = &PlayFieldTemplates::Explosion();
    effects->gemExplosion = &PlayFieldTemplates::GemExplosion();
    effects->gemExplosionFromGrinder = &PlayFieldTemplates::GemExplosionFromGrinder();

    pw::GameObject* sounds = Make(s, "SoundController", {0.f, 0.f});
    auto* sc = sounds->AddComponent<SoundController>();
    // Gives each sound a source of its own on the one object, so the sounds are started and
    // stopped independently of each other.
    auto source = [&](pw::Sound sound) {
        return sounds->AddComponent<pw::AudioSource>(&pw::SoundBank::Get(sound));
    };
    sc->gemAppearSound = source(pw::Sound::GemAppear);
    sc->gemAwarded = source(pw::Sound::GemAwarded);
    sc->overDriveReady = source(pw::Sound::OverdriveReady);
    sc->overDriveRunning = source(pw::Sound::OverdriveRunning);

    auto* texts = Make(s, "FloatingTextController", {0.f, 0.f})->AddComponent<FloatingTextController>();
    texts->fadeText = &PlayFieldTemplates::FadeText();
}

void BuildMaterials(pw::Scene& s) {
    // The templates are wired right after the component is added and before any spawner exists, so
    // nothing can ask this controller for a size that is still null.
    auto* materials = Make(s, "MaterialController", {0.f, 0.f})->AddComponent<MaterialController>();
    materials->Size5Material = &PlayFieldTemplates::Block(MaterialSize::Size5);
    materials->Size4Material = &PlayFieldTemplates::Block(MaterialSize::Size4);
    materials->Size3Material = &PlayFieldTemplates::Block(MaterialSize::Size3);
    materials->Size2Material = &PlayFieldTemplates::Block(MaterialSize::Size2);
    materials->Size1Material = &PlayFieldTemplates::Block(MaterialSize::Size1);
    materials->SizeSmallestMaterial = &PlayFieldTemplates::Block(MaterialSize::SizeSmallest);
    materials->GemSize3Material = &PlayFieldTemplates::Gem(MaterialSize::Size3);
    materials->GemSize2Material = &PlayFieldTemplates::Gem(MaterialSize::Size2);
    materials->GemSize1Material = &PlayFieldTemplates::Gem(MaterialSize::Size1);
    materials->GemSizeSmallestMaterial = &PlayFieldTemplates::Gem(MaterialSize::SizeSmallest);

    pw::ObjectPool& pool = s.pool();
    pool.Prewarm(*materials->Size5Material, kPrewarmSize5);
    // Needs MaterialSize to count up from 0 at the smallest: 0 to 4 are then the blocks below
    // Size5, which has its own count above, and 0 to 3 in the next loop are the four gem sizes.
    // Reordering the enum would fill the pool with the wrong templates.
    for (int i = 0; i < 5; ++i)
        pool.Prewarm(PlayFieldTemplates::Block(static_cast<MaterialSize>(i)), kPrewarmPieces);
    for (int i = 0; i < 4; ++i)
        pool.Prewarm(PlayFieldTemplates::Gem(static_cast<MaterialSize>(i)), kPrewarmGems);
    // Stocks the pool before play starts, so the first bombs, bursts and teeth reuse ready objects
    // instead of being built in the middle of a frame.
    pool.Prewarm(PlayFieldTemplates::Bomb(), 2);
    pool.Prewarm(PlayFieldTemplates::MaterialBreak(), 8);
    pool.Prewarm(PlayFieldTemplates::BigMaterialBreak(), 3);
    pool.Prewarm(PlayFieldTemplates::Explosion(), 1);
    pool.Prewarm(PlayFieldTemplates::ToothTemplate(), 8);

    pw::GameObject* spawner = Make(s, "SpawnController", {0.f, 0.f});
    auto* spawn = spawner->AddComponent<SpawnController>();
    auto area = [&](const char* name, float x) {
        pw::GameObject* go = Make(s, name, {x, kSpawnAreaY});
        go->setLayer(pw::Layers::kIgnoreRaycast);
        // From half a block above the spawn point down to kSpawnAreaReach below it.
        const float top = 0.5f * kSpawnAreaHeight;
        // The box is not centred on the spawn point, so its offset moves it down. With an area
        // height of 2 and a reach of 5, top is 1, the height is 6 and the offset is 1 - 3 = -2,
        // which covers +1 down to -5.
        const float height = top + kSpawnAreaReach;
        auto* box = go->AddComponent<pw::BoxCollider2D>(pw::Vec2{kSpawnAreaWidth, height});
        box->setOffset({0.f, top - 0.5f * height});
        // A trigger reports overlaps but does not block, so falling material passes through the
        // area.
        box->setIsTrigger(true);
        return box;
    };
    spawn->spawnArea1 = area("SpawnArea1", -kSpawnAreaX);
    spawn->spawnArea2 = area("SpawnArea2", kSpawnAreaX);
    spawn->bomb = &PlayFieldTemplates::Bomb();
}

void BuildStructure(pw::Scene& s) {
    const float t = kWallThickness;
    Plate(s, "RailLeft", {-kSideWallX - 0.5f * t, kCollectorTopY}, {-kSideWallX - 0.5f * t, kRailTopY}, t);
    Plate(s, "RailRight", {kSideWallX + 0.5f * t, kCollectorTopY}, {kSideWallX + 0.5f * t, kRailTopY}, t);
    Plate(s, "FunnelLeft", {-kFunnelTopX, kFunnelTopY}, {-kFunnelBottomX, kFunnelBottomY}, t,
          kFunnelFriction);
    Plate(s, "FunnelRight", {kFunnelTopX, kFunnelTopY}, {kFunnelBottomX, kFunnelBottomY}, t, kFunnelFriction);

    // The collector: a tray across the whole field; whatever touches it is paid out.
    pw::GameObject* collector = Make(s, "Collector", {0.f, kCollectorY});
    collector->setTag(std::string(BaseCalculations::DespawnTag));
    collector->AddComponent<pw::BoxCollider2D>(pw::Vec2{kCollectorWidth, kCollectorHeight});
    auto* tray = Sprite(*collector, pw::RoundedRectShape{{kCollectorWidth, kCollectorHeight}, 0.12f},
                        kSteelDark, kOrderWall);
    tray->outlineWidth = 0.05f;
    tray->outlineColor = kRim;
    tray->gloss = 0.25f;
    // The lit slot along its top edge, and hazard marks at the ends.
    auto* slot =
        Sprite(*Make(s, "Slot", {0.f, kCollectorHeight * 0.32f}, &collector->transform()),
               pw::CapsuleShape{{kCollectorWidth * 0.6f, 0.09f}}, pw::Color::Hex(0xFFD36B, 0.9f), kOrderWall);
    slot->gloss = 0.4f;
    for (int i = 0; i < 10; ++i) {
        const float x = (i < 5 ? -5.2f : 3.3f) + 0.42f * static_cast<float>(i % 5);
        pw::GameObject* mark = Make(s, "Hazard", {x, -0.04f}, &collector->transform());
        mark->transform().setLocalRotation(35.f);
        Sprite(*mark, pw::RoundedRectShape{{0.14f, 0.36f}, 0.03f}, pw::Color::Hex(0xE8B53A, 0.85f),
               kOrderWall);
    }
}

}  // namespace

PlayFieldRefs BuildPlayField(pw::Scene& scene) {
    PlayFieldRefs refs;
    pw::PhysicsWorld& world = scene.GetSystem<pw::PhysicsWorld>();
    world.setVelocityIterations(kVelocityIterations);
    world.setPositionIterations(kPositionIterations);
    world.setContinuousPhysics(kContinuousCollision);
    pw::Physics2D::IgnoreLayerCollision(pw::Layers::NameToLayer(kGritLayer),
                                        pw::Layers::NameToLayer(kGrinderLayer));
    BuildCamera(scene);

    refs.backgroundCogLeft = Cog(scene, "BackgroundCogLeft", {-3.7f, 4.2f}, 2.5f, 16,
                                 pw::Color::Hex(0x2C3A55), kOrderFarCog, kCogSpeed)
                                 ->GetComponent<Spinning>();
    refs.backgroundCogRight = Cog(scene, "BackgroundCogRight", {4.1f, -0.4f}, 2.1f, 14,
                                  pw::Color::Hex(0x2A3650), kOrderFarCog, -kCogSpeed)
                                  ->GetComponent<Spinning>();
    BuildChain(scene, 4.75f, 10.2f, 14);

    BuildEffects(scene);
    BuildMaterials(scene);
    BuildStructure(scene);

    BuildGrinder(scene, "GrinderLeft", -kGrinderX, kLeftGrinderRotatesLeft);
    BuildGrinder(scene, "GrinderRight", kGrinderX, kRightGrinderRotatesLeft);

    refs.motor1 = BuildMotorWheel(scene, "MotorWheelLeft", -kMotorWheelX, kMotorSpeed);
    refs.motor2 = BuildMotorWheel(scene, "MotorWheelRight", kMotorWheelX, -kMotorSpeed);
    refs.spinLeftCog = Cog(scene, "SpinLeftCog", {-4.85f, -3.05f}, 0.62f, 10, kSteel.Lerp(kBrass, 0.5f),
                           kOrderMachinery, kCogSpeed)
                           ->GetComponent<Spinning>();
    refs.spinRightCog = Cog(scene, "SpinRightCog", {4.85f, -3.05f}, 0.62f, 10, kSteel.Lerp(kBrass, 0.5f),
                            kOrderMachinery, -kCogSpeed)
                            ->GetComponent<Spinning>();

    refs.gemExplosionArea = &Make(scene, "GemExplosionArea", {kGemExplosionX, kGemExplosionY})->transform();

    // The game controller's gem bursts play here, at the gem-explosion point.
    GameControllerHooks& hooks = GameController::Hooks();
    hooks.playGemExplosion = [] {
        GameController* gc = GameController::Instance;
        const pw::Vec2 at = gc && gc->gemExplosionArea ? gc->gemExplosionArea->position()
                                                       : pw::Vec2{kGemExplosionX, kGemExplosionY};
        if (ParticleEffectsController::Instance) ParticleEffectsController::Instance->PlayGemExplosion(at);
        if (SoundController::Instance) SoundController::Instance->PlayGemAwarded();
    };
    hooks.playGemExplosionFromGrinder = [] {
        GameController* gc = GameController::Instance;
        const pw::Vec2 at = gc && gc->gemExplosionArea ? gc->gemExplosionArea->position()
                                                       : pw::Vec2{kGemExplosionX, kGemExplosionY};
        if (ParticleEffectsController::Instance)
            ParticleEffectsController::Instance->PlayGemExplosionFromGrinder(at);
    };
    return refs;
}

}  // namespace game
