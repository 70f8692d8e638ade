#pragma once
// Bursts of small fading quads (dust, debris, sparks, a burning fuse). Particles live in
// world space once emitted, so a moving emitter leaves a trail. Storage for `capacity`
// particles is allocated up front; emitting into a full system drops the surplus.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Renderer2D.h"

namespace pw {

struct ParticleSettings {
    int capacity = 64;         // storage size; a change applies when no particle is alive
    int burstCount = 16;       // emitted by Play
    float emissionRate = 0.f;  // particles per second while playing (0: burst only)
    float duration = 0.f;      // seconds of continuous emission; 0 with a rate: until Stop
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;  // seconds
    float speedMin = 2.f, speedMax = 5.f;          // world units per second
    float direction = 90.f;                        // degrees, counter-clockwise from +x (90: up)
    float spread = 360.f;                          // full cone width in degrees
    float emitRadius = 0.f;                        // particles start anywhere in this disc around the emitter
    Vec2 gravity{0.f, -9.81f};                     // world units per second squared
    float drag = 0.f;                              // velocity lost per second, as a share
    float startSize = 0.25f, endSize = 0.f;        // edge length in world units, over the life
    float sizeJitter = 0.3f;                       // each particle's size is scaled by 1 +- this
    float spinMax = 360.f;                         // degrees per second, random in +-spinMax
    Color startColor = Color::White();
    Color endColor = Color(1.f, 1.f, 1.f, 0.f);
    bool round = false;  // discs instead of squares
};

class ParticleSystem : public Renderer2D {
public:
    ParticleSettings settings;

    // Emits the burst and starts continuous emission if the settings have a rate.
    void Play();
    // Emits `count` particles now at the object's world position.
    void Emit(int count);
    // Stops emitting; live particles run out their lives.
    void Stop() { emitting_ = false; }
    // Removes every particle and stops.
    void Clear();

    bool isEmitting() const { return emitting_; }
    // Once nothing is alive and nothing more will be emitted.
    bool IsFinished() const { return !emitting_ && alive_ == 0; }
    int aliveCount() const { return alive_; }
    int capacity() const { return static_cast<int>(particles_.size()); }
    void SetSeed(std::uint32_t seed) { rng_ = seed ? seed : 1u; }

    // Advances by `dt` seconds (Update does this with Time::deltaTime()).
    void Step(float dt);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Render(RenderDevice& device, const Camera& camera) override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age, lifetime, size, rotation, spin;
    };
    void EnsureStorage();
    float Random01();
    float Range(float a, float b) { return a + (b - a) * Random01(); }

    std::vector<Particle> particles_;  // [0, alive_) live
    int alive_ = 0;
    bool emitting_ = false;
    float emitTime_ = 0.f;
    float emitCarry_ = 0.f;
    std::uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace pw
