/*
 * Computes the numeric side of sound synthesis: pitch and time conversion, waveform tables, noise,
 * filters, envelopes and whole-buffer finishing. Tables are built once and then only read, while
 * noise and filters carry state from sample to sample, so each sound needs its own instances,
 * called once per frame in order. Envelopes are pure functions of time. Finishing works in place
 * on a complete buffer.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace pw::synth {

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

Wavetable::Wavetable(const std::vector<float>& amplitudes) : table_(kSize + 1, 0.f) {
    float peak = 0.f;
    for (int i = 0; i < kSize; ++i) {
        double v = 0.0;
        for (size_t k = 0; k < amplitudes.size(); ++k)
            v += amplitudes[k] * std::sin(2.0 * kPi * static_cast<double>(k + 1) * i / kSize);
        table_[static_cast<size_t>(i)] = static_cast<float>(v);
        peak = std::max(peak, std::abs(static_cast<float>(v)));
    }
    // Silence has no peak, so the division is skipped and the table stays zero.
    if (peak > 0.f)
        for (float& v : table_) v /= peak;
    table_[kSize] = table_[0];  // guard entry for interpolation
}

float Wavetable::At(double phase) const {
    phase -= std::floor(phase);
    const double pos = phase * kSize;
    // A tiny negative phase can round up to exactly 1.0 after the floor, making pos 2048; the
    // clamp then reads entry 2047 with frac 1, which yields the guard entry.
    const int i = std::min(static_cast<int>(pos), kSize - 1);
    const float frac = static_cast<float>(pos - i);
    return table_[static_cast<size_t>(i)] +
           frac * (table_[static_cast<size_t>(i) + 1] - table_[static_cast<size_t>(i)]);
}

const Wavetable& SineTable() {
    static const Wavetable table({1.f});
    return table;
}

float Noise::Next() {
    return Uniform() * 2.f - 1.f;
}

float Noise::Uniform() {
    // These shifts never turn a nonzero state into zero, and the constructor replaces a zero seed,
    // so the generator cannot get stuck.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Keeping 24 bits makes the float conversion exact, so the result tops out just below 1
    // instead of rounding up to it.
    return static_cast<float>(state_ >> 8) * (1.f / 16777216.f);
}

float LowPass::Next(float x, float cutoffHz) {
    if (cutoffHz != cutoff_) {
        cutoff_ = cutoffHz;
        a_ = 1.f - std::exp(-2.f * static_cast<float>(kPi) * std::max(cutoffHz, 1.f) / kRate);
    }
    y += a_ * (x - y);
    return y;
}

float StateVariable::Band(float x, float cutoffHz, float resonance) {
    // Stable up to about a sixth of the sample rate, which covers every sweep we use.
    if (cutoffHz != cutoff_) {
        // Stores the unclamped request, so a steady out-of-range cutoff still skips the sine.
        cutoff_ = cutoffHz;
        f_ = 2.f * std::sin(static_cast<float>(kPi) * std::clamp(cutoffHz, 20.f, 7000.f) / kRate);
    }
    const float f = f_;
    // Damping runs from 2 down to 0.1; the 0.95 cap keeps it from reaching zero.
    const float q = 2.f * (1.f - std::clamp(resonance, 0.f, 0.95f));
    low += f * band;
    const float high = x - low - q * band;
    band += f * high;
    return band;
}

float Adsr(double t, double attack, double decay, float sustain, double release, double hold) {
    if (t < 0.0) return 0.f;
    auto held = [&](double u) -> float {
        if (u < attack) return static_cast<float>(u / attack);
        const double d = (u - attack) / std::max(decay, 1e-4);
        return sustain + (1.f - sustain) * static_cast<float>(std::exp(-3.0 * d));
    };
    if (t < hold) return held(t);
    const double r = (t - hold) / std::max(release, 1e-4);
    if (r >= 1.0) return 0.f;
    // Cosine release reaches exactly 0, so a note never ends on a step.
    return held(hold) * static_cast<float>(0.5 + 0.5 * std::cos(kPi * r));
}

float Strike(double t, double attack, double rate) {
    // Negative time is silent, so callers can delay a strike by passing t minus an offset.
    if (t < 0.0) return 0.f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) * rate));
}

float SoftClip(float x) {
    return std::tanh(x);
}

void FadeEdges(std::vector<float>& samples, int channels, double fadeIn, double fadeOut) {
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    auto fade = [&](double seconds, bool atEnd) {
        // Capping at half the buffer keeps the two fades from overlapping in very short sounds.
        const size_t n = std::min(static_cast<size_t>(Frames(seconds)), frames / 2);
        for (size_t i = 0; i < n; ++i) {
            const float w = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n));
            const size_t frame = atEnd ? frames - 1 - i : i;
            for (int c = 0; c < channels; ++c)
                samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= w;
        }
    };
    fade(fadeIn, false);
    fade(fadeOut, true);
}

void Normalize(std::vector<float>& samples, float peak) {
    float top = 0.f;
    for (float s : samples) top = std::max(top, std::abs(s));
    if (top <= 0.f) return;
    const float k = peak / top;
    for (float& s : samples) s *= k;
}

void CrossfadeLoop(std::vector<float>& samples, int tail) {
    const size_t t = static_cast<size_t>(std::max(tail, 0));
    // Too short to fold: the buffer is left whole, tail included.
    if (t == 0 || samples.size() <= 2 * t) return;
    const size_t length = samples.size() - t;
    for (size_t i = 0; i < t; ++i) {
        const double x = (static_cast<double>(i) + 0.5) / t * (kPi / 2);
        // The tail continues the last kept frame, so it dominates at i = 0 and hands over to the
        // original start. Squared weights sum to 1, which holds loudness steady for unrelated
        // signals such as noise.
        samples[i] = samples[i] * static_cast<float>(std::sin(x)) +
                     samples[length + i] * static_cast<float>(std::cos(x));
    }
    samples.resize(length);
}

}  // namespace pw::synth
