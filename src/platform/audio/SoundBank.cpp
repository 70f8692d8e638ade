#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MusicLoop.h"
#include "platform/audio/Synth.h"

namespace pw {
namespace {

using namespace synth;
using Samples = std::vector<float>;

// Every one-shot starts and ends on a short fade so it never clicks; the fade-in is kept
// short so the attack of a tick or click survives.
Samples Finish(Samples s, float peak) {
    FadeEdges(s, 1, 0.0015, 0.005);
    Normalize(s, peak);
    return s;
}

// A block cracking: noise whose brightness falls away, chopped into grains for grit,
// over a sine thump whose pitch drops.
Samples Crunch(double seconds, float brightHz, double thumpHz, double decay, std::uint32_t seed) {
    Samples out(static_cast<size_t>(Frames(seconds)));
    Noise noise(seed);
    LowPass lp1, lp2;  // two poles, so the falling brightness is heard as a falling pitch
    Oscillator thump;
    ControlRate cutoff([=](double t) { return 300.f + brightHz * static_cast<float>(std::exp(-t * 14.0)); });
    ControlRate crunchEnv([=](double t) { return 2.2f * Strike(t, 0.002, decay); });
    ControlRate bodyEnv([=](double t) { return 0.55f * Strike(t, 0.003, decay * 1.6); });
    ControlRate bodyHz(
        [=](double t) { return static_cast<float>(thumpHz * (0.35 + 0.65 * std::exp(-t * 11.0))); });
    float grain = 1.f;
    const size_t grainFrames = static_cast<size_t>(Frames(0.004));
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % grainFrames == 0) grain = 0.35f + 0.65f * noise.Uniform();
        const float c = cutoff.Held();
        out[i] = lp2.Next(lp1.Next(noise.Next(), c), c) * grain * crunchEnv.Next() +
                 thump.Next(bodyHz.Next()) * bodyEnv.Next();
    }
    return out;
}

Samples StoneHit() {
    Samples out(static_cast<size_t>(Frames(0.07)));
    Noise noise(0x51073);
    StateVariable svf;
    Oscillator ping;
    ControlRate scrapeEnv([](double t) { return Strike(t, 0.001, 110.0); });
    ControlRate pingEnv([](double t) { return 0.45f * Strike(t, 0.001, 60.0); });
    for (float& s : out)
        s = svf.Band(noise.Next(), 2600.f, 0.7f) * scrapeEnv.Next() + ping.Next(1850.0) * pingEnv.Next();
    return Finish(std::move(out), 0.55f);
}

// Bell-like notes (MIDI) struck at the given offsets in seconds: the fundamental with two
// inharmonic partials that die away faster.
Samples Bells(double seconds, const std::vector<std::pair<double, int>>& notes, double decay) {
    Samples out(static_cast<size_t>(Frames(seconds)));
    for (const auto& [at, midi] : notes) {
        Oscillator o1, o2, o3;
        const double hz = NoteHz(midi);
        ControlRate e1([=](double t) { return Strike(t, 0.002, decay); });
        ControlRate e2([=](double t) { return 0.35f * Strike(t, 0.002, decay * 3.5); });
        ControlRate e3([=](double t) { return 0.15f * Strike(t, 0.002, decay * 5.0); });
        for (size_t i = static_cast<size_t>(Frames(at)); i < out.size(); ++i)
            out[i] +=
                e1.Next() * o1.Next(hz) + e2.Next() * o2.Next(hz * 2.76) + e3.Next() * o3.Next(hz * 5.4);
    }
    return out;
}

Samples CoinPickup() {
    // B5 giving way to E6, the classic two-step chime.
    Samples out(static_cast<size_t>(Frames(0.42)));
    Oscillator a, a2, b, b2;
    const double lo = NoteHz(83), hi = NoteHz(88), step = 0.075;
    // The first tone fades over the last 3 ms before the second.
    ControlRate first([=](double t) {
        return Strike(t, 0.002, 12.0) * static_cast<float>(std::clamp((step - t) / 0.003, 0.0, 1.0));
    });
    ControlRate second([=](double t) { return Strike(t - step, 0.002, 8.0); });
    for (float& s : out) {
        const float e1 = first.Next(), e2 = second.Next();
        s = e1 * (a.Next(lo) + 0.25f * a2.Next(lo * 2)) + e2 * (b.Next(hi) + 0.25f * b2.Next(hi * 2));
    }
    return Finish(std::move(out), 0.6f);
}

Samples GemAppear() {
    Samples out(static_cast<size_t>(Frames(0.5)));
    Oscillator a, b;
    ControlRate hz([](double t) { return static_cast<float>(1200.0 * std::pow(2.0, t / 0.5)); });
    ControlRate env([](double t) {
        return (0.7f + 0.3f * static_cast<float>(std::sin(2 * kPi * 18.0 * t))) *
               Adsr(t, 0.03, 0.2, 0.6f, 0.2, 0.3);
    });
    for (float& s : out) {
        const float f = hz.Next();
        s = (a.Next(f) + 0.5f * b.Next(f * 1.5)) * env.Next();
    }
    return Finish(std::move(out), 0.5f);
}

Samples GemAwarded() {
    Samples out = Bells(1.1, {{0.0, 84}, {0.07, 88}, {0.14, 91}, {0.21, 96}, {0.28, 100}}, 5.0);
    // A little high glitter over the bells.
    Noise noise(0x6E3A);
    LowPass lp;
    ControlRate env([](double t) { return 0.12f * Strike(t, 0.01, 4.0); });
    for (float& s : out) {
        const float n = noise.Next();
        const float sparkle = noise.Uniform() < 0.02f ? 1.f : 0.15f;
        s += (n - lp.Next(n, 6000.f)) * sparkle * env.Next();
    }
    return Finish(std::move(out), 0.65f);
}

Samples BombFuse() {
    const int length = Frames(1.0), tail = Frames(0.1);
    Samples out(static_cast<size_t>(length + tail));
    Noise noise(0xF05E);
    LowPass low, high, flutter;
    float crackle = 0.f;
    for (float& s : out) {
        const float n = noise.Next();
        const float hiss = high.Next(n - low.Next(n, 2500.f), 9000.f);
        // Slowly wandering loudness, as the burning front flares and dims.
        const float wobble = std::min(0.6f + 6.4f * std::abs(flutter.Next(noise.Next(), 8.f)), 1.4f);
        if (noise.Uniform() < 0.0012f) crackle = 0.8f + 0.6f * noise.Uniform();
        crackle *= 0.985f;
        s = 0.5f * hiss * wobble + crackle * noise.Next();
    }
    CrossfadeLoop(out, tail);
    Normalize(out, 0.5f);
    return out;
}

Samples BombExplosion() {
    Samples out(static_cast<size_t>(Frames(1.4)));
    Noise noise(0xB00);
    LowPass lp1, lp2;
    Oscillator sub;
    ControlRate cutoff([](double t) { return 120.f + 3500.f * static_cast<float>(std::exp(-t * 5.0)); });
    ControlRate rumbleEnv([](double t) { return 3.f * Strike(t, 0.003, 3.2); });
    ControlRate boomEnv([](double t) { return 0.8f * Strike(t, 0.004, 3.5); });
    ControlRate boomHz([](double t) { return static_cast<float>(35.0 + 45.0 * std::exp(-t * 3.0)); });
    for (float& s : out) {
        const float c = cutoff.Held();
        const float rumble = lp2.Next(lp1.Next(noise.Next(), c), c);
        s = SoftClip(1.8f * (rumble * rumbleEnv.Next() + sub.Next(boomHz.Next()) * boomEnv.Next()));
    }
    return Finish(std::move(out), 0.9f);
}

Samples ButtonClick() {
    Samples out(static_cast<size_t>(Frames(0.045)));
    Noise noise(0xC11C);
    Oscillator tone;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = tone.Next(1500.0) * Strike(t, 0.001, 140.0) + 0.3f * noise.Next() * Strike(t, 0.0005, 900.0);
    }
    return Finish(std::move(out), 0.45f);
}

Samples UpgradePurchased() {
    static const Wavetable soft({1.f, 0.f, 0.3f, 0.f, 0.1f});  // a rounded square
    Samples out(static_cast<size_t>(Frames(0.32)));
    Oscillator osc{&soft};
    // Up an octave and a fifth in 0.18 s, with a quick vibrato once it arrives.
    ControlRate hz([](double t) {
        return static_cast<float>(440.0 * std::pow(3.0, std::min(t / 0.18, 1.0)) *
                                  (1.0 + 0.01 * std::sin(2 * kPi * 30 * t)));
    });
    ControlRate env([](double t) { return Adsr(t, 0.005, 0.1, 0.7f, 0.12, 0.2); });
    for (float& s : out) s = osc.Next(hz.Next()) * env.Next();
    return Finish(std::move(out), 0.5f);
}

Samples OverdriveStart() {
    static const Wavetable buzz({1.f, 0.5f, 0.33f, 0.25f, 0.2f});  // a mellow sawtooth
    constexpr double seconds = 0.9;
    Samples out(static_cast<size_t>(Frames(seconds)));
    Noise noise(0x0D);
    StateVariable svf;
    Oscillator osc{&buzz};
    // Swells to a peak 70 % of the way through, then falls away.
    ControlRate swell([](double t) {
        return static_cast<float>(std::pow(std::sin(kPi * std::pow(std::min(t / seconds, 1.0), 0.7)), 1.5));
    });
    ControlRate centre([](double t) { return static_cast<float>(250.0 * std::pow(20.0, t / seconds)); });
    ControlRate hz([](double t) { return static_cast<float>(110.0 * std::pow(4.0, t / seconds)); });
    for (float& s : out)
        s = swell.Next() * (svf.Band(noise.Next(), centre.Held(), 0.75f) + 0.35f * osc.Next(hz.Next()));
    return Finish(std::move(out), 0.7f);
}

Samples OverdriveReady() {
    return Finish(Bells(0.7, {{0.0, 79}, {0.1, 86}}, 6.0), 0.6f);
}

Samples OverdriveRunning() {
    // Every frequency makes a whole number of cycles in the 2 s clip, so it loops exactly;
    // 110 against 110.5 Hz beats slowly, the 4 Hz pulse drives it along.
    const int length = Frames(2.0);
    Samples out(static_cast<size_t>(length));
    const double hz[] = {110.0, 110.5, 165.0, 220.0};
    const float amp[] = {1.f, 0.8f, 0.5f, 0.35f};
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        float v = 0.f;
        for (int k = 0; k < 4; ++k) v += amp[k] * SineTable().At(hz[k] * t);
        out[static_cast<size_t>(i)] = v * (0.75f + 0.25f * SineTable().At(4.0 * t));
    }
    Normalize(out, 0.45f);
    return out;
}

struct Entry {
    const char* name;
    bool loop;
    int channels;
    Samples (*make)();
};

const Entry kEntries[] = {
    {"BlockBreak", false, 1, [] { return Finish(Crunch(0.28, 6000.f, 220.0, 14.0, 0xB10C), 0.75f); }},
    {"BigBlockBreak", false, 1, [] { return Finish(Crunch(0.5, 4500.f, 140.0, 8.0, 0xB16B), 0.85f); }},
    {"StoneHit", false, 1, StoneHit},
    {"CoinPickup", false, 1, CoinPickup},
    {"GemAppear", false, 1, GemAppear},
    {"GemAwarded", false, 1, GemAwarded},
    {"BombFuse", true, 1, BombFuse},
    {"BombExplosion", false, 1, BombExplosion},
    {"ButtonClick", false, 1, ButtonClick},
    {"UpgradePurchased", false, 1, UpgradePurchased},
    {"OverdriveStart", false, 1, OverdriveStart},
    {"OverdriveReady", false, 1, OverdriveReady},
    {"OverdriveRunning", true, 1, OverdriveRunning},
    {"MusicLoop", true, 2, RenderMusicLoop},
};
constexpr size_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);
static_assert(kCount == static_cast<size_t>(Sound::MusicLoop) + 1, "one entry per Sound, in order");

// Each clip is made on its first use (the music alone takes a few tens of milliseconds,
// the effects a millisecond or two each). Never destroyed, so clips stay valid for
// sources torn down during exit.
std::array<AudioClip*, kCount>& Clips() {
    static auto* clips = new std::array<AudioClip*, kCount>{};
    return *clips;
}

}  // namespace

const AudioClip& SoundBank::Get(Sound sound) {
    const size_t i = static_cast<size_t>(sound);
    AudioClip*& clip = Clips()[i];
    if (!clip) clip = new AudioClip(kEntries[i].name, kEntries[i].make(), kEntries[i].channels);
    return *clip;
}

bool SoundBank::IsLoop(Sound sound) {
    return kEntries[static_cast<size_t>(sound)].loop;
}

const std::vector<Sound>& SoundBank::All() {
    static const std::vector<Sound> all = [] {
        std::vector<Sound> v;
        for (size_t i = 0; i < kCount; ++i) v.push_back(static_cast<Sound>(i));
        return v;
    }();
    return all;
}

void SoundBank::Preload() {
    for (Sound sound : All()) Get(sound);
}

}  // namespace pw
