#include "app/SandboxScene.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/services/Random.h"

namespace app {
namespace {

constexpr float kViewHalfHeight = 10.f;  // metres
constexpr float kSpawnEvery = 0.35f;     // seconds
// At one drop every 0.35 s the cap is reached after about 21 s; from then on each drop recycles a
// body.
constexpr int kMaxBodies = 60;

const pw::Color kPalette[] = {pw::Color::Hex(0xE8B04B), pw::Color::Hex(0x6CC3D5), pw::Color::Hex(0xE2725B),
                              pw::Color::Hex(0x9BC46D), pw::Color::Hex(0xB28DD6)};

// Sparks where two bodies meet hard, with a tick of sound.
class Impact : public pw::Component {
public:
    pw::ParticleSystem* sparks = nullptr;
    pw::AudioSource* sound = nullptr;
    void OnCollisionEnter2D(const pw::Collision2D& c) override {
        if (c.relativeVelocity().y * c.relativeVelocity().y +
                c.relativeVelocity().x * c.relativeVelocity().x <
            9.f)
            return;
        if (sparks) sparks->Emit(6);
        if (sound) sound->PlayOneShot(pw::SoundBank::Get(pw::Sound::StoneHit), 0.4f);
    }
};

// Drops a block or a ball every few tenths of a second and recycles the oldest.
class Dropper : public pw::Component {
public:
    void Update() override {
        timer_ -= pw::Time::deltaTime();
        if (timer_ > 0.f) return;
        // Restarting from the full interval drops any overshoot, so a long frame yields one body,
        // not a burst.
        timer_ = kSpawnEvery;
        auto& pool = scene().pool();
        // The oldest body leaves both the pool's use and the list before a new one is taken, so
        // the list never grows past 60 and holds no returned pointer.
        if (live_.size() >= kMaxBodies) {
            pool.Return(live_.front());
            live_.erase(live_.begin());
        }
        const bool ball = pw::Random::Value() < 0.35f;
        // The drop point at y = 11 lies above the view's half height of 10, so bodies fall into
        // sight instead of popping up.
        pw::GameObject* go = pool.Take(ball ? Ball() : Block(), {pw::Random::Range(-3.5f, 3.5f), 11.f});
        go->transform().setRotation(pw::Random::Range(0.f, 360.f));
        // The templates set no fill colour, so it is picked here at each take. The index stays
        // inside the palette as long as the integer Range leaves out its upper bound.
        if (auto* sprite = go->GetComponent<pw::SpriteRenderer>())
            sprite->color = kPalette[pw::Random::Range(0, static_cast<int>(std::size(kPalette)))];
        live_.push_back(go);
    }

private:
    // Shared by both templates. The end colour is the spark colour at zero alpha, so sparks fade
    // out as they shrink, and a capacity of 24 holds four bursts of 6.
    static void AddImpact(pw::GameObject& root, pw::Color spark) {
        auto* p = root.AddComponent<pw::ParticleSystem>();
        p->settings.capacity = 24;
        p->settings.startColor = spark;
        p->settings.endColor = spark.WithAlpha(0.f);
        p->settings.startSize = 0.18f;
        p->settings.endSize = 0.02f;
        p->sortingOrder = 20;
        auto* impact = root.AddComponent<Impact>();
        impact->sparks = p;
        impact->sound = root.AddComponent<pw::AudioSource>();
    }
    static const pw::PoolTemplate& Block() {
        // A function-local static is built on the first call, so each later call hands the pool
        // the same template object.
        static const pw::PoolTemplate t{"Block", [](pw::GameObject& root) {
                                            root.AddComponent<pw::Rigidbody2D>();
                                            auto* box = root.AddComponent<pw::BoxCollider2D>();
                                            // Collider and drawn shape use the same 1.1 m, so
                                            // contacts happen at the visible edge; change both
                                            // together.
                                            box->setSize({1.1f, 1.1f});
                                            auto* s = root.AddComponent<pw::SpriteRenderer>();
                                            s->shape = pw::RoundedRectShape{{1.1f, 1.1f}, 0.22f};
                                            s->gloss = 0.35f;
                                            s->outlineWidth = 0.06f;
                                            s->outlineColor = pw::Color(0.f, 0.f, 0.f, 0.35f);
                                            s->sortingOrder = 10;
                                            AddImpact(root, pw::Color::Hex(0xFFE7A0));
                                        }};
        return t;
    }
    static const pw::PoolTemplate& Ball() {
        static const pw::PoolTemplate t{"Ball", [](pw::GameObject& root) {
                                            root.AddComponent<pw::Rigidbody2D>();
                                            auto* c = root.AddComponent<pw::CircleCollider2D>();
                                            // A radius of 0.55 makes the ball as wide as the 1.1 m
                                            // block; the circle drawn below must match it.
                                            c->setRadius(0.55f);
                                            auto* s = root.AddComponent<pw::SpriteRenderer>();
                                            s->shape = pw::CircleShape{0.55f};
                                            s->gloss = 0.45f;
                                            s->outlineWidth = 0.06f;
                                            s->outlineColor = pw::Color(0.f, 0.f, 0.f, 0.35f);
                                            s->sortingOrder = 10;
                                            AddImpact(root, pw::Color::Hex(0xBFF3FF));
                                        }};
        return t;
    }
    // Starting at zero makes the first Update drop a body at once.
    float timer_ = 0.f;
    // Oldest first, because drops are added at the back; recycling relies on this order.
    std::vector<pw::GameObject*> live_;
};

void AddStatic(pw::Scene& scene, const char* name, pw::Vec2 at, pw::Vec2 size, float angle, pw::Color color) {
    pw::GameObject* go = scene.CreateGameObject(name);
    go->transform().setPosition(at);
    go->transform().setRotation(angle);
    auto* body = go->AddComponent<pw::Rigidbody2D>();
    // Static keeps the piece in place under gravity and impacts, while falling bodies still
    // collide with it.
    body->setBodyType(pw::RigidbodyType2D::Static);
    go->AddComponent<pw::BoxCollider2D>()->setSize(size);
    auto* s = go->AddComponent<pw::SpriteRenderer>();
    s->shape = pw::RoundedRectShape{size, 0.15f};
    s->color = color;
    s->sortingOrder = 5;
}

}  // namespace

void BuildSandboxScene(pw::Scene& scene) {
    pw::GameObject* cam = scene.CreateGameObject("Main Camera");
    auto* camera = cam->AddComponent<pw::Camera>();
    camera->orthographicSize = kViewHalfHeight;
    camera->backgroundGradient = true;
    camera->backgroundTop = pw::Color::Hex(0x1B2838);
    camera->backgroundBottom = pw::Color::Hex(0x0B1016);

    const pw::Color stone = pw::Color::Hex(0x3A4656);
    // The floor spans x from -5 to 5, which is where the inner faces of the walls stand (5.2 less
    // half of 0.4), so no gap is left at the corners.
    AddStatic(scene, "Ground", {0.f, -8.5f}, {10.f, 0.6f}, 0.f, stone);
    AddStatic(scene, "RampLeft", {-3.2f, -2.f}, {4.2f, 0.4f}, -18.f, stone);
    AddStatic(scene, "RampRight", {3.2f, 1.5f}, {4.2f, 0.4f}, 18.f, stone);
    AddStatic(scene, "WallLeft", {-5.2f, -3.f}, {0.4f, 12.f}, 0.f, stone);
    AddStatic(scene, "WallRight", {5.2f, -3.f}, {0.4f, 12.f}, 0.f, stone);

    pw::GameObject* title = scene.CreateGameObject("Title");
    title->transform().setPosition({0.f, 8.6f});
    auto* text = title->AddComponent<pw::WorldText>();
    text->text = "Pebblewick";
    text->size = 0.9f;
    text->bold = true;
    text->color = pw::Color::Hex(0xF4E9D8);
    text->sortingOrder = 30;

    scene.CreateGameObject("Dropper")->AddComponent<Dropper>();
}

}  // namespace app
