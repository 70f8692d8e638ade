/*
 * Simulates and draws short-lived particles held in a fixed pool whose first alive_ entries are
 * the live ones. Emission appends at the end of that range, stepping ages and moves the range and
 * closes holes as particles die, and rendering derives size and colour from age alone. Play starts
 * a burst and, with a positive rate, a continuous stream that the update feeds until its duration
 * runs out.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"

namespace pw {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
}

void ParticleSystem::Awake() {
    // Mixing in the instance id gives systems different sequences. Zero must be avoided because
    // xorshift would stay at zero for good.
    rng_ ^= static_cast<std::uint32_t>(gameObject().GetInstanceID()) * 2654435761u;
    if (rng_ == 0) rng_ = 1;
    EnsureStorage();
}

void ParticleSystem::EnsureStorage() {
    // A changed capacity takes effect once nothing is alive; in steady use this never
    // allocates.
    const size_t want = static_cast<size_t>(std::max(settings.capacity, 1));
    // Resizing waits for an empty pool because shrinking could cut off live particles.
    if (particles_.size() != want && alive_ == 0) {
        particles_.resize(want);
        particles_.shrink_to_fit();
    }
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and seedable for tests.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Play() {
    EnsureStorage();
    Emit(settings.burstCount);
    emitting_ = settings.emissionRate > 0.f;
    emitTime_ = 0.f;
    emitCarry_ = 0.f;
}

void ParticleSystem::Emit(int count) {
    EnsureStorage();
    const Vec2 origin = transform().position();
    const int room = capacity() - alive_;
    // Requests beyond the free room are dropped, not queued, so live particles are never
    // overwritten.
    count = std::clamp(count, 0, room);
    const ParticleSettings& s = settings;
    for (int i = 0; i < count; ++i) {
        Particle& p = particles_[static_cast<size_t>(alive_++)];
        const float angle = (s.direction + (Random01() - 0.5f) * s.spread) * kDegToRad;
        const float speed = Range(s.speedMin, s.speedMax);
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.position = origin;
        if (s.emitRadius > 0.f) {
            // The square root spreads points evenly over the disc; a plain random radius would
            // crowd them at the centre.
            const float a = Random01() * 6.2831853f, r = s.emitRadius * std::sqrt(Random01());
            p.position += Vec2(std::cos(a), std::sin(a)) * r;
        }
        p.age = 0.f;
        p.lifetime = std::max(Range(s.lifetimeMin, s.lifetimeMax), 1e-3f);
        p.size = std::max(0.f, 1.f + (Random01() * 2.f - 1.f) * s.sizeJitter);
        p.rotation = Random01() * 360.f;
        p.spin = (Random01() * 2.f - 1.f) * s.spinMax;
    }
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0.f) return;
    if (emitting_) {
        emitTime_ += dt;
        emitCarry_ += settings.emissionRate * dt;
        // The fraction carries over so low rates still emit: at 50 per second and dt 0.016 the
        // first step reaches 0.8 and emits none, the second reaches 1.6, emits one and keeps 0.6.
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
        if (settings.duration > 0.f && emitTime_ >= settings.duration) emitting_ = false;
    }
    // Held at zero so that a long step with strong drag stops a particle instead of reversing it.
    const float damp = settings.drag > 0.f ? std::max(0.f, 1.f - settings.drag * dt) : 1.f;
    for (int i = 0; i < alive_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, as the particle moved here has not been stepped yet. Draw order
            // may change as a result.
            p = particles_[static_cast<size_t>(--alive_)];  // the last live one takes the slot
            continue;
        }
        p.velocity = (p.velocity + settings.gravity * dt) * damp;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
}

void ParticleSystem::Update() {
    Step(Time::deltaTime());
}

void ParticleSystem::OnDisable() {
    Clear();
    Renderer2D::OnDisable();
}

void ParticleSystem::Clear() {
    alive_ = 0;
    emitting_ = false;
}

void ParticleSystem::Render(RenderDevice& device, const Camera& camera) {
    const ParticleSettings& s = settings;
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        const float t = p.age / p.lifetime;
        const float size = (s.startSize + (s.endSize - s.startSize) * t) * p.size;
        // Passing the full size as the radius leaves a margin that also covers a rotated square's
        // corners, which reach about 0.71 of its size from the centre.
        if (size <= 0.f || !camera.Sees(p.position, size)) continue;
        const Color c = s.startColor.Lerp(s.endColor, t);
        if (c.a <= 0.f) continue;
        if (s.round)
            device.FillCircle(p.position, size * 0.5f, c);
        else
            device.FillRoundedRect(p.position, Vec2(size, size), size * 0.12f, p.rotation, c);
    }
}

}  // namespace pw
