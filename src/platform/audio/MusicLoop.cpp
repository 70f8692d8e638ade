#include "platform/audio/MusicLoop.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/Synth.h"

namespace pw::synth {
namespace {

// 84 beats per minute, four bars of 4/4: 16 beats = 504000 frames exactly.
constexpr double kBeat = 60.0 / 84.0;
constexpr int kBeats = 16;

struct Chord {
    int root;                // bass note (MIDI)
    std::array<int, 4> pad;  // pad voicing (MIDI)
};
// Cmaj7 | Am7 | Fmaj7 | G add9: each bar resolves gently into the next, and the last back
// into the first.
constexpr Chord kChords[4] = {
    {48, {60, 64, 67, 71}},
    {45, {57, 60, 64, 67}},
    {41, {53, 57, 60, 64}},
    {43, {55, 59, 62, 69}},
};

struct Note {
    double beat;
    int midi;
    double beats;
};
// Pentatonic melody, one phrase per bar.
constexpr Note kMelody[] = {
    {0.0, 76, 1.5},  {1.5, 74, 0.5},  {2.0, 79, 2.0},                    // E D G
    {4.0, 81, 1.0},  {5.0, 79, 1.0},  {6.0, 76, 1.5},  {7.5, 74, 0.5},   // A G E D
    {8.0, 72, 1.5},  {9.5, 74, 0.5},  {10.0, 76, 1.0}, {11.0, 81, 1.0},  // C D E A
    {12.0, 79, 2.0}, {14.0, 74, 1.0}, {15.0, 71, 1.0},                   // G D B
};

// A circular stereo buffer: anything written past the end lands at the start, which is
// what makes the loop seamless (the tail of the last bar sounds over the first).
class Ring {
public:
    explicit Ring(int frames) : frames_(frames), data_(static_cast<size_t>(frames) * 2, 0.f) {}
    int frames() const { return frames_; }
    // Index of `frame` wrapped into the loop.
    size_t Wrap(long long frame) const {
        return static_cast<size_t>(((frame % frames_) + frames_) % frames_);
    }
    // Mixes `length` frames made by `next(left, right)` in from `start`, wrapping round.
    template <class F>
    void Mix(long long start, int length, F next) {
        size_t i = Wrap(start);
        const size_t n = static_cast<size_t>(frames_);
        float* out = data_.data();
        for (int k = 0; k < length; ++k) {
            float l = 0.f, r = 0.f;
            next(l, r);
            out[2 * i] += l;
            out[2 * i + 1] += r;
            if (++i == n) i = 0;
        }
    }
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }

private:
    int frames_;
    std::vector<float> data_;
};

void Pad(Ring& ring) {
    static const Wavetable warm({1.f, 0.3f, 0.12f, 0.05f});
    const double bar = 4 * kBeat;
    for (int c = 0; c < 4; ++c) {
        for (size_t v = 0; v < kChords[c].pad.size(); ++v) {
            const double hz = NoteHz(kChords[c].pad[v]);
            // Two copies 3 cents apart, one per side, for width and slow movement.
            Oscillator left{&warm, 0.1 * static_cast<double>(v)},
                right{&warm, 0.37 + 0.1 * static_cast<double>(v)};
            left.Tune(hz * std::pow(2.0, -3.0 / 1200));
            right.Tune(hz * std::pow(2.0, 3.0 / 1200));
            ControlRate env([bar](double t) { return 0.085f * Adsr(t, 0.9, 1.0, 0.8f, 1.4, bar); });
            ring.Mix(Frames(c * bar), Frames(bar + 1.4), [&](float& l, float& r) {
                const float e = env.Next();
                l = e * left.Next();
                r = e * right.Next();
            });
        }
    }
}

void Bass(Ring& ring) {
    static const Wavetable round({1.f, 0.2f});
    for (int c = 0; c < 4; ++c) {
        for (int half = 0; half < 2; ++half) {
            Oscillator osc{&round};
            osc.Tune(NoteHz(kChords[c].root));
            const double hold = 2 * kBeat - 0.15;
            ControlRate env([hold](double t) { return 0.2f * Adsr(t, 0.015, 0.5, 0.6f, 0.3, hold); });
            ring.Mix(Frames((c * 4 + half * 2) * kBeat), Frames(hold + 0.3),
                     [&](float& l, float& r) { l = r = env.Next() * osc.Next(); });
        }
    }
}

// The melody goes into its own ring first so the echoes can be taken from it.
void Melody(Ring& ring) {
    Ring dry(ring.frames());
    for (const Note& n : kMelody) {
        Oscillator a, b, c;
        const double hz = NoteHz(n.midi);
        a.Tune(hz);
        b.Tune(2 * hz);
        c.Tune(3 * hz);
        const double hold = n.beats * kBeat;
        // A soft pluck: the overtones fade first, leaving a round sine.
        ControlRate env(
            [hold](double t) { return 0.16f * Strike(t, 0.004, 1.6) * Adsr(t, 0.001, 1.0, 1.f, 0.6, hold); });
        ControlRate second([](double t) { return 0.45f * Strike(t, 0.004, 6.0); });
        ControlRate third([](double t) { return 0.15f * Strike(t, 0.004, 10.0); });
        dry.Mix(Frames(n.beat * kBeat), Frames(hold + 0.6), [&](float& l, float& r) {
            l = r = env.Next() * (a.Next() + second.Next() * b.Next() + third.Next() * c.Next());
        });
    }
    // Three echoes a dotted eighth apart, alternating sides, each quieter.
    const long long delay = Frames(0.75 * kBeat);
    const size_t n = static_cast<size_t>(ring.frames());
    size_t tap[4] = {0, dry.Wrap(-delay), dry.Wrap(-2 * delay), dry.Wrap(-3 * delay)};
    const std::vector<float>& d = dry.data();
    ring.Mix(0, ring.frames(), [&](float& l, float& r) {
        const float now = d[2 * tap[0]], e1 = d[2 * tap[1]], e2 = d[2 * tap[2]], e3 = d[2 * tap[3]];
        l = now + 0.32f * e1 + 0.05f * e3;
        r = now + 0.18f * e2 + 0.12f * e1;
        for (size_t& t : tap)
            if (++t == n) t = 0;
    });
}

}  // namespace

std::vector<float> RenderMusicLoop() {
    Ring ring(Frames(kBeats * kBeat));
    Pad(ring);
    Bass(ring);
    Melody(ring);
    std::vector<float> out = std::move(ring.data());
    Normalize(out, 0.7f);
    return out;
}

}  // namespace pw::synth
