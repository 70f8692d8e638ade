#include "playfield/PlayFieldTemplates.h"

#include <array>
#include <cassert>
#include <string>

#include "balance/BaseCalculations.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "playfield/BombPrefab.h"
#include "playfield/FadeTextMesh.h"
#include "playfield/GemMaterialPrefab.h"
#include "playfield/Glint.h"
#include "playfield/ParticleEffectPlayer.h"
#include "playfield/PlayFieldLayout.h"
#include "playfield/Tooth.h"

namespace game {
namespace {

// Draw order of the field, back to front.
constexpr int kOrderTooth = 4;
// Numbers are spaced so that parts of one object can sit just above it: the bomb's cap uses 13 and
// its sparks 14. Teeth, at 4, pass behind the blocks they strike.
constexpr int kOrderBlock = 10;
constexpr int kOrderGem = 11;
constexpr int kOrderBomb = 12;
constexpr int kOrderBurst = 20;
constexpr int kOrderText = 30;

// Both strings are built during static initialisation, so a block, gem or tooth must not be built
// from the static initialiser of another source file, where they may still be unconstructed.
const std::string kMaterialTag(BaseCalculations::MaterialTag);
const std::string kToothTag(BaseCalculations::ToothTag);

pw::GameObject* Child(pw::GameObject& parent, const char* name, pw::Vec2 local) {
    pw::GameObject* go = parent.scene().CreateGameObject(name, &parent.transform());
    go->transform().setLocalPosition(local);
    return go;
}

// Shared by blocks, gems and bombs. With a gravity scale of 0 these bodies do not fall by the
// world's gravity, so the downward pull has to be applied to each of them separately.
void BodySettings(pw::Rigidbody2D& rb, float mass) {
    rb.setGravityScale(field::kBlockGravityScale);
    rb.setMass(mass);
    rb.setDrag(field::kBlockDrag);
    rb.setAngularDrag(field::kBlockAngularDrag);
}

// Blocks and gem pieces share the material layer, but the smallest of either are grit
// (field::kGritLayer), which the grinders let through.
int PieceLayer(MaterialSize size) {
    return pw::Layers::NameToLayer(size == MaterialSize::SizeSmallest ? field::kGritLayer
                                                                      : BaseCalculations::MaterialTag);
}

void BuildBlock(pw::GameObject& root, MaterialSize size) {
    root.setTag(kMaterialTag);
    root.setLayer(PieceLayer(size));
    const float side = field::BlockSide(size);
    root.transform().setLocalScale({side, side});
    BodySettings(*root.AddComponent<pw::Rigidbody2D>(), field::kBlockMass);
    auto* box = root.AddComponent<pw::BoxCollider2D>(pw::Vec2{1.f, 1.f});
    box->setFriction(field::kBlockFriction);
    box->setRestitution(field::kBlockRestitution);
    auto* sprite = root.AddComponent<pw::SpriteRenderer>();
    sprite->shape = pw::RoundedRectShape{{1.f, 1.f}, field::kBlockCornerShare};
    sprite->outlineWidth = 0.045f;
    sprite->outlineColor = pw::Color(0.04f, 0.03f, 0.06f, 0.55f);
    sprite->gloss = 0.42f;
    sprite->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.32f);
    sprite->shadowOffset = {0.07f, -0.11f};
    sprite->sortingOrder = kOrderBlock;
    auto* material = root.AddComponent<MaterialPrefab>();
    material->rb = root.GetComponent<pw::Rigidbody2D>();
    material->spriteRenderer = sprite;
}

void BuildGem(pw::GameObject& root, MaterialSize size) {
    root.setTag(kMaterialTag);
    root.setLayer(PieceLayer(size));
    const float side = field::BlockSide(size) * field::kGemSideShare;
    root.transform().setLocalScale({side, side});
    BodySettings(*root.AddComponent<pw::Rigidbody2D>(), field::kGemMass);
    // A cut stone, taller than wide.
    const pw::Vec2 outline[6] = {{0.f, 0.55f},  {0.4f, 0.2f},     {0.36f, -0.22f},
                                 {0.f, -0.55f}, {-0.36f, -0.22f}, {-0.4f, 0.2f}};
    auto* poly = root.AddComponent<pw::PolygonCollider2D>();
    poly->SetPoints(outline, 6);
    poly->setFriction(field::kBlockFriction);
    poly->setRestitution(0.2f);
    auto* sprite = root.AddComponent<pw::SpriteRenderer>();
    sprite->shape = pw::PolygonShape{{outline, outline + 6}};
    sprite->color = pw::Color::Hex(0x5FE0F0);
    sprite->outlineWidth = 0.05f;
    sprite->outlineColor = pw::Color::Hex(0x0B3A55, 0.85f);
    sprite->gloss = 0.6f;
    sprite->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.3f);
    sprite->sortingOrder = kOrderGem;
    // The table of the cut.
    const pw::Vec2 table[4] = {{0.f, 0.4f}, {0.22f, 0.16f}, {0.f, -0.05f}, {-0.22f, 0.16f}};
    auto* t = Child(root, "Table", {0.f, 0.f})->AddComponent<pw::SpriteRenderer>();
    t->shape = pw::PolygonShape{{table, table + 4}};
    t->color = pw::Color(1.f, 1.f, 1.f, 0.38f);
    t->sortingOrder = kOrderGem;
    auto* glint = root.AddComponent<Glint>();
    pw::GameObject* star = Child(root, "Glint", {0.16f, 0.24f});
    for (int i = 0; i < 2; ++i) {
        pw::GameObject* ray = Child(*star, i == 0 ? "RayA" : "RayB", {0.f, 0.f});
        auto* s = ray->AddComponent<pw::SpriteRenderer>();
        s->shape = pw::CapsuleShape{i == 0 ? pw::Vec2{0.7f, 0.08f} : pw::Vec2{0.08f, 0.7f}};
        s->color = pw::Color(1.f, 1.f, 1.f, 0.f);
        s->sortingOrder = kOrderGem + 1;
        (i == 0 ? glint->rayA : glint->rayB) = s;
    }
    auto* gem = root.AddComponent<GemMaterialPrefab>();
    gem->rb = root.GetComponent<pw::Rigidbody2D>();
    gem->spriteRenderer = sprite;
}

const pw::PoolTemplate& MakeBlock(MaterialSize size) {
    static const std::array<pw::PoolTemplate, kMaterialSizeCount> blocks = [] {
        std::array<pw::PoolTemplate, kMaterialSizeCount> t;
        for (int i = 0; i < kMaterialSizeCount; ++i) {
            const auto s = static_cast<MaterialSize>(i);
            t[static_cast<size_t>(i)] = {"MaterialSize" + std::to_string(i),
                                         [s](pw::GameObject& r) { BuildBlock(r, s); }};
        }
        return t;
    }();
    assert(IsValidMaterialSize(size) && "a block template exists for each material size");
    const int i = IsValidMaterialSize(size) ? static_cast<int>(size) : 0;
    return blocks[static_cast<size_t>(i)];
}

// Sets up the main particle layer and the player that refers to it. Without `withSound` no audio
// source is added and `sound` is not read. The returned player is what AddExtra needs to attach a
// second layer.
ParticleEffectPlayer* EffectRoot(pw::GameObject& root, pw::ParticleSettings settings, pw::Sound sound,
                                 bool withSound) {
    auto* ps = root.AddComponent<pw::ParticleSystem>();
    ps->settings = settings;
    ps->sortingOrder = kOrderBurst;
    auto* player = root.AddComponent<ParticleEffectPlayer>();
    player->particleEffect = ps;
    if (withSound) player->sound = root.AddComponent<pw::AudioSource>(&pw::SoundBank::Get(sound));
    return player;
}

// Chips that are thrown out and then drop quickly. Capacity equals the burst count, so there is
// room for exactly one burst. Speeds spread from 40% of `speed` up to all of it: 6.5 gives 2.6 to
// 6.5. Chips shrink to a fifth of their size while their alpha goes to 0.
pw::ParticleSettings Debris(int count, float size, float speed) {
    pw::ParticleSettings s;
    s.capacity = count;
    s.burstCount = count;
    s.lifetimeMin = 0.45f;
    s.lifetimeMax = 0.9f;
    s.speedMin = speed * 0.4f;
    s.speedMax = speed;
    s.gravity = {0.f, -14.f};
    s.drag = 0.8f;
    s.startSize = size;
    s.endSize = size * 0.2f;
    s.spinMax = 540.f;
    s.startColor = pw::Color::Hex(0xD9CBB2);
    s.endColor = pw::Color::Hex(0x8C8074, 0.f);
    return s;
}

// Round particles that live shorter than debris, are braked harder by drag, hardly fall and shrink
// to nothing. The settings are returned by value, so a caller can adjust single fields before
// using them, as the explosion does.
pw::ParticleSettings Flash(int count, float size, float speed, pw::Color from, pw::Color to) {
    pw::ParticleSettings s;
    s.capacity = count;
    s.burstCount = count;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.6f;
    s.speedMin = speed * 0.3f;
    s.speedMax = speed;
    s.gravity = {0.f, -2.f};
    s.drag = 2.f;
    s.startSize = size;
    s.endSize = 0.f;
    s.round = true;
    s.startColor = from;
    s.endColor = to;
    return s;
}

// On the same object: a pooled object with children costs the engine an allocation per take.
void AddExtra(pw::GameObject& root, ParticleEffectPlayer& player, pw::ParticleSettings settings) {
    // The root now carries two particle systems of the same type, so a lookup by type cannot tell
    // them apart; the player's two pointers do. This layer draws one step above the main one.
    auto* extra = root.AddComponent<pw::ParticleSystem>();
    extra->settings = settings;
    extra->sortingOrder = kOrderBurst + 1;
    player.extraEffect = extra;
}

}  // namespace

const pw::PoolTemplate& PlayFieldTemplates::Block(MaterialSize size) {
    return MakeBlock(size);
}

const pw::PoolTemplate& PlayFieldTemplates::Gem(MaterialSize size) {
    static const std::array<pw::PoolTemplate, 4> gems = [] {
        std::array<pw::PoolTemplate, 4> t;
        for (int i = 0; i < 4; ++i) {
            const auto s = static_cast<MaterialSize>(i);
            t[static_cast<size_t>(i)] = {"GemSize" + std::to_string(i),
                                         [s](pw::GameObject& r) { BuildGem(r, s); }};
        }
        return t;
    }();
    int i = static_cast<int>(size);
    assert(i >= 0 && i <= 3 && "gem pieces come in the sizes SizeSmallest to Size3");
    if (i < 0) i = 0;
    if (i > 3) i = 3;
    return gems[static_cast<size_t>(i)];
}

const pw::PoolTemplate& PlayFieldTemplates::Bomb() {
    static const pw::PoolTemplate t{
        "Bomb", [](pw::GameObject& root) {
            root.setTag("Bomb");
            auto* rb = root.AddComponent<pw::Rigidbody2D>();
            // Gives the bomb the same drag and zero gravity scale as the blocks, so it needs the
            // same separate pull to move down.
            BodySettings(*rb, field::kBombMass);
            auto* circle = root.AddComponent<pw::CircleCollider2D>(field::kBombRadius);
            circle->setFriction(field::kBlockFriction);
            circle->setRestitution(0.15f);
            auto* body = root.AddComponent<pw::SpriteRenderer>();
            body->shape = pw::CircleShape{field::kBombRadius};
            body->color = pw::Color::Hex(0x2C2F3A);
            body->outlineWidth = 0.05f;
            body->outlineColor = pw::Color::Hex(0x0B0C10, 0.8f);
            body->gloss = 0.55f;
            body->shadowColor = pw::Color(0.f, 0.f, 0.f, 0.35f);
            body->sortingOrder = kOrderBomb;
            // A red band and the brass cap the fuse comes out of.
            auto* band = Child(root, "Band", {0.f, 0.f})->AddComponent<pw::SpriteRenderer>();
            // The length is 1.24 - 0.08 = 1.16 m, which leaves 0.04 m of the body visible at
            // either end of the band.
            band->shape = pw::CapsuleShape{{field::kBombRadius * 2.f - 0.08f, 0.16f}};
            band->color = pw::Color::Hex(0xC8423A);
            band->sortingOrder = kOrderBomb;
            // Centred at 0.95 of the radius, about 0.59 m up, so the 0.22 m high cap straddles the
            // rim at 0.62 m and looks seated in the body.
            auto* cap =
                Child(root, "Cap", {0.f, field::kBombRadius * 0.95f})->AddComponent<pw::SpriteRenderer>();
            cap->shape = pw::RoundedRectShape{{0.34f, 0.22f}, 0.05f};
            cap->color = pw::Color::Hex(0xC9A24A);
            cap->outlineWidth = 0.03f;
            cap->gloss = 0.5f;
            cap->sortingOrder = kOrderBomb + 1;
            auto* cord =
                Child(root, "Cord", {0.1f, field::kBombRadius * 1.18f})->AddComponent<pw::SpriteRenderer>();
            cord->shape = pw::CapsuleShape{{0.08f, 0.36f}};
            cord->rotationOffset = -28.f;
            cord->color = pw::Color::Hex(0x8A6A45);
            cord->sortingOrder = kOrderBomb;
            // Placed by hand near the upper end of the tilted cord. If the cord's length, position
            // or tilt changes, this offset has to follow or the sparks will come out of thin air.
            pw::GameObject* tip = Child(root, "FuseTip", {0.19f, field::kBombRadius * 1.34f});
            auto* sparks = tip->AddComponent<pw::ParticleSystem>();
            pw::ParticleSettings s;
            // Leaves headroom: 45 sparks a second living at most 0.4 s make about 18 alive, plus
            // the 6 of the burst, which is 24 of 48.
            s.capacity = 48;
            s.burstCount = 6;
            s.emissionRate = 45.f;
            s.lifetimeMin = 0.15f;
            s.lifetimeMax = 0.4f;
            s.speedMin = 0.8f;
            s.speedMax = 2.6f;
            s.spread = 140.f;
            s.gravity = {0.f, -3.f};
            s.startSize = 0.12f;
            s.endSize = 0.f;
            s.round = true;
            s.startColor = pw::Color::Hex(0xFFE27A);
            s.endColor = pw::Color::Hex(0xFF5A1F, 0.f);
            sparks->settings = s;
            sparks->sortingOrder = kOrderBomb + 2;
            auto* bomb = root.AddComponent<BombPrefab>();
            bomb->rb = rb;
            bomb->fuse = sparks;
            bomb->fuseSound = root.AddComponent<pw::AudioSource>(&pw::SoundBank::Get(pw::Sound::BombFuse));
            // A looping sound does not end by itself, so it has to be stopped when the fuse is
            // done. In return the clip need not be as long as `kBombFuseTime`.
            bomb->fuseSound->setLoop(true);
            bomb->fuseSound->setVolume(0.6f);
            bomb->time = field::kBombFuseTime;
            bomb->range = field::kBombRange;
            bomb->toothHit = field::kBombToothHits;
        }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::ToothTemplate() {
    static const pw::PoolTemplate t{"Tooth", [](pw::GameObject& root) {
                                        root.setTag(kToothTag);
                                        root.setLayer(pw::Layers::NameToLayer(field::kGrinderLayer));
                                        // Drawn at ten times its size: the grinder gives each tooth a local
                                        // scale of 0.1. Full width here; the grinder narrows it for a full
                                        // ring (Tooth::FitToRing).
                                        pw::Vec2 points[4];
                                        field::ToothOutline(field::kToothBaseWidth, points);
                                        auto* poly = root.AddComponent<pw::PolygonCollider2D>();
                                        poly->SetPoints(points, 4);
                                        poly->setFriction(field::kToothFriction);
                                        auto* sprite = root.AddComponent<pw::SpriteRenderer>();
                                        sprite->shape = pw::PolygonShape{{points, points + 4}};
                                        sprite->outlineWidth = 0.5f;
                                        sprite->outlineColor = pw::Color(0.05f, 0.05f, 0.08f, 0.7f);
                                        sprite->gloss = 0.45f;
                                        sprite->sortingOrder = kOrderTooth;
                                        auto* tooth = root.AddComponent<Tooth>();
                                        tooth->spriteRenderer = sprite;
                                        tooth->polygon = poly;
                                    }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::BigMaterialBreak() {
    static const pw::PoolTemplate t{
        "BigMaterialBreak", [](pw::GameObject& root) {
            // Falling chips form the main layer and a warm flash is drawn over them. Compared with
            // the ordinary break below, the chips are more numerous (28 against 16), larger and
            // faster.
            auto* p = EffectRoot(root, Debris(28, 0.34f, 6.5f), pw::Sound::BigBlockBreak, true);
            AddExtra(root, *p,
                     Flash(14, 0.5f, 4.f, pw::Color::Hex(0xFFF1C9, 0.9f), pw::Color::Hex(0xFFB454, 0.f)));
        }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::MaterialBreak() {
    static const pw::PoolTemplate t{"MaterialBreak", [](pw::GameObject& root) {
                                        // Small and short: a field that keeps up splits over a hundred pieces
                                        // a second, and the bursts of the smaller pieces would otherwise
                                        // cover the wheels in a cloud.
                                        pw::ParticleSettings debris = Debris(7, 0.2f, 4.5f);
                                        debris.lifetimeMin = 0.3f;
                                        debris.lifetimeMax = 0.6f;
                                        auto* p = EffectRoot(root, debris, pw::Sound::BlockBreak, true);
                                        pw::ParticleSettings flash =
                                            Flash(3, 0.3f, 3.f, pw::Color::Hex(0xFFF1C9, 0.8f),
                                                  pw::Color::Hex(0xFFB454, 0.f));
                                        flash.lifetimeMax = 0.45f;
                                        AddExtra(root, *p, flash);
                                    }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::Explosion() {
    static const pw::PoolTemplate t{
        "Explosion", [](pw::GameObject& root) {
            // Starts from the flash preset and turns it into smoke: a longer life of 0.6 to 1.2 s
            // and an upward gravity that makes it rise. Fire keeps the preset's limit of 0.6 s, so
            // it burns out first and leaves the smoke behind.
            pw::ParticleSettings smoke =
                Flash(26, 1.3f, 4.5f, pw::Color::Hex(0x5A5560, 0.75f), pw::Color::Hex(0x2A2830, 0.f));
            smoke.lifetimeMin = 0.6f;
            smoke.lifetimeMax = 1.2f;
            smoke.gravity = {0.f, 1.5f};
            auto* p = EffectRoot(root, smoke, pw::Sound::BombExplosion, true);
            pw::ParticleSettings fire =
                Flash(36, 0.7f, 9.f, pw::Color::Hex(0xFFF0A0), pw::Color::Hex(0xFF4A10, 0.f));
            // Fire goes in as the extra layer because that one draws on top; swapped, the smoke
            // would cover it.
            AddExtra(root, *p, fire);
        }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::GemExplosion() {
    static const pw::PoolTemplate t{"GemExplosion", [](pw::GameObject& root) {
                                        pw::ParticleSettings s =
                                            Flash(30, 0.3f, 7.f, pw::Color::Hex(0xB8FBFF),
                                                  pw::Color::Hex(0x4FC3F7, 0.f));
                                        // Only the upper limit is raised, so lives range from 0.25
                                        // to 1 s and the burst thins out gradually instead of
                                        // vanishing at once.
                                        s.lifetimeMax = 1.f;
                                        s.gravity = {0.f, -4.f};
                                        EffectRoot(root, s, pw::Sound::GemAwarded, false);
                                    }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::GemExplosionFromGrinder() {
    static const pw::PoolTemplate t{"GemExplosionFromGrinder", [](pw::GameObject& root) {
                                        // A smaller version of the burst above, with 16 particles
                                        // instead of 30 and the preset's own lifetime and gravity.
                                        // It is silent too.
                                        pw::ParticleSettings s =
                                            Flash(16, 0.24f, 5.f, pw::Color::Hex(0xB8FBFF),
                                                  pw::Color::Hex(0x4FC3F7, 0.f));
                                        EffectRoot(root, s, pw::Sound::GemAwarded, false);
                                    }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::FadeText() {
    static const pw::PoolTemplate t{"FadeText", [](pw::GameObject& root) {
                                        auto* text = root.AddComponent<pw::WorldText>();
                                        text->size = 0.7f;
                                        text->color = pw::Color::Hex(0xFFF4D6);
                                        text->sortingOrder = kOrderText;
                                        auto* fade = root.AddComponent<FadeTextMesh>();
                                        fade->textMesh = text;
                                        // Fade speed and lifetime belong together: 3.5 s at 0.28
                                        // per second takes away 0.98 of the alpha, so the text is
                                        // almost invisible when its time is up. Shortening only
                                        // the lifetime would make it disappear while still
                                        // readable.
                                        fade->fadeSpeed = field::kFloatingTextFadeSpeed;
                                        fade->lifeTime = field::kFloatingTextLifeTime;
                                    }};
    return t;
}

const pw::PoolTemplate& PlayFieldTemplates::Fragment() {
    static const pw::PoolTemplate t{
        "Fragment", [](pw::GameObject& root) {
            auto* rb = root.AddComponent<pw::Rigidbody2D>();
            // Shards do not use BodySettings: they fall by the world's gravity, at twice its
            // strength. They also get no collider, so they drop through blocks and walls without
            // disturbing the pile.
            rb->setGravityScale(2.f);
            // The triangle is about one unit across and no scale is set here, so a shard is about
            // 1 m wide unless whoever takes it from the pool scales it down.
            const pw::Vec2 shard[3] = {{-0.5f, -0.4f}, {0.5f, -0.3f}, {0.05f, 0.5f}};
            auto* s = root.AddComponent<pw::SpriteRenderer>();
            s->shape = pw::PolygonShape{{shard, shard + 3}};
            s->color = pw::Color::Hex(0xB9AE9C);
            s->outlineWidth = 0.05f;
            s->sortingOrder = kOrderBlock;
        }};
    return t;
}

}  // namespace game
