#pragma once
// Small building blocks for making sounds in code: wavetable oscillators, a seeded noise
// source, filters and envelopes. Everything runs at 44.1 kHz, mono float samples in
// [-1, 1]; all of it is deterministic (no global random state).
#include <cstdint>
#include <vector>

namespace pw::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);
// Sample count of `seconds`, rounded.
int Frames(double seconds);

// One cycle of a waveform, read with linear interpolation. `phase` is in cycles; only its
// fractional part matters.
class Wavetable {
public:
    // Sum of harmonics: amplitudes[k] is the amplitude of harmonic k+1. Peak-normalised.
    explicit Wavetable(const std::vector<float>& amplitudes);
    float At(double phase) const;
    // At() for a 32-bit fixed-point phase (2^32 is one cycle).
    float AtFixed(std::uint32_t phase) const {
        const std::uint32_t i = phase >> kFracBits;
        const float frac = static_cast<float>(phase & ((1u << kFracBits) - 1)) * (1.f / (1u << kFracBits));
        const float* t = table_.data() + i;
        return t[0] + frac * (t[1] - t[0]);
    }

private:
    static constexpr int kSize = 2048;
    static constexpr int kFracBits = 21;  // 32 bits of phase minus the 11 of the index
    std::vector<float> table_;
};

const Wavetable& SineTable();

// A free-running oscillator over a wavetable: call Next with the current frequency. The
// phase is 32-bit fixed point (one cycle = 2^32), which wraps by itself.
class Oscillator {
public:
    Oscillator(const Wavetable* table = &SineTable(), double phase = 0.0)
        : table_(table),
          phase_(static_cast<std::uint32_t>((phase - static_cast<long long>(phase)) * 4294967296.0)) {}
    float Next(double hz) {
        Tune(hz);
        return Next();
    }
    // For a steady pitch: set it once with Tune, then call Next().
    void Tune(double hz) {
        step_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(hz * (4294967296.0 / kRate)));
    }
    float Next() {
        const float v = table_->AtFixed(phase_);
        phase_ += step_;
        return v;
    }

private:
    const Wavetable* table_;
    std::uint32_t phase_;
    std::uint32_t step_ = 0;
};

// White noise in [-1, 1] from a 32-bit xorshift generator.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next();
    // Uniform in [0, 1).
    float Uniform();

private:
    std::uint32_t state_;
};

// One-pole low-pass; the cutoff can change every sample.
struct LowPass {
    float y = 0.f;
    float Next(float x, float cutoffHz);

private:
    float cutoff_ = -1.f;  // the coefficient is recomputed only when the cutoff changes
    float a_ = 0.f;
};

// State-variable filter (Chamberlin), low- and band-pass outputs at once.
struct StateVariable {
    float low = 0.f;
    float band = 0.f;
    // `resonance` 0..1 (higher rings more). Returns the band-pass output.
    float Band(float x, float cutoffHz, float resonance);

private:
    float cutoff_ = -1.f;
    float f_ = 0.f;
};

// Attack-decay-sustain-release level of a note held for `hold` seconds, at `t` seconds
// after its start. Linear attack, exponential-looking decay and release.
float Adsr(double t, double attack, double decay, float sustain, double release, double hold);
// Percussive envelope: linear attack then exponential decay at `rate` per second.
float Strike(double t, double attack, double rate);

// Evaluates a costly level function of time (seconds) once every 32 frames and
// interpolates linearly in between; for envelopes and sweeps, which change slowly.
template <class F>
class ControlRate {
public:
    explicit ControlRate(F level) : level_(level), b_(level_(0.0)) { Advance(); }
    float Next() {
        if (k_ == kBlock) Advance();
        return a_ + (b_ - a_) * (static_cast<float>(k_++) * (1.f / kBlock));
    }
    // Without interpolation: the value steps every 32 frames. For filter cutoffs, so the
    // filter's coefficient is not recomputed every frame.
    float Held() {
        if (k_ == kBlock) Advance();
        ++k_;
        return a_;
    }

private:
    static constexpr int kBlock = 32;
    void Advance() {
        a_ = b_;
        frame_ += kBlock;
        b_ = level_(static_cast<double>(frame_) / kRate);
        k_ = 0;
    }
    F level_;
    float a_ = 0.f;
    float b_ = 0.f;
    long long frame_ = 0;
    int k_ = 0;
};

// Gentle saturation for loud, dense sounds.
float SoftClip(float x);

// Raised-cosine fades in and out (seconds), so the first and last samples are 0.
void FadeEdges(std::vector<float>& samples, int channels, double fadeIn, double fadeOut);
// Scales so the largest magnitude is `peak` (nothing happens to silence).
void Normalize(std::vector<float>& samples, float peak);
// Folds `tail` extra frames rendered past the loop length back onto the start with an
// equal-power crossfade, so a sound that is not periodic by itself loops without a seam.
// `samples` holds length + tail mono frames; it is shortened to length.
void CrossfadeLoop(std::vector<float>& samples, int tail);

}  // namespace pw::synth
