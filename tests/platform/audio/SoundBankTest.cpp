// The synthesised sounds: sane lengths, no clipping, no clicks at the ends, and loops
// whose last sample runs smoothly into the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundBank.h"

namespace {

float Channel(const pw::AudioClip& clip, int frame, int channel) {
    return clip.data()[static_cast<size_t>(frame * clip.channels() + channel)];
}

TEST(SoundBank, EveryClipIsAudibleAndWithinFullScale) {
    for (pw::Sound sound : pw::SoundBank::All()) {
        const pw::AudioClip& clip = pw::SoundBank::Get(sound);
        SCOPED_TRACE(clip.name());
        EXPECT_EQ(&clip, &pw::SoundBank::Get(sound)) << "made once";
        EXPECT_EQ(clip.frequency(), 44100);
        EXPECT_GT(clip.length(), 0.02f);
        EXPECT_LT(clip.length(), 16.5f);
        float peak = 0.f;
        for (float s : clip.data()) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(peak, 0.3f) << "normalised to a useful level";
    }
}

TEST(SoundBank, OneShotsStartAndEndSilent) {
    for (pw::Sound sound : pw::SoundBank::All()) {
        if (pw::SoundBank::IsLoop(sound)) continue;
        const pw::AudioClip& clip = pw::SoundBank::Get(sound);
        SCOPED_TRACE(clip.name());
        const int n = clip.samples();
        for (int i = 0; i < 8; ++i) {
            for (int c = 0; c < clip.channels(); ++c) {
                EXPECT_LT(std::abs(Channel(clip, i, c)), 0.01f) << "frame " << i;
                EXPECT_LT(std::abs(Channel(clip, n - 1 - i, c)), 0.01f) << "frame " << n - 1 - i;
            }
        }
    }
}

// Looping plays frame n-1 then frame 0: that step must be no larger than the steps the
// sound takes on its own around the seam.
TEST(SoundBank, LoopsAreSeamless) {
    int loops = 0;
    for (pw::Sound sound : pw::SoundBank::All()) {
        if (!pw::SoundBank::IsLoop(sound)) continue;
        ++loops;
        const pw::AudioClip& clip = pw::SoundBank::Get(sound);
        SCOPED_TRACE(clip.name());
        const int n = clip.samples();
        for (int c = 0; c < clip.channels(); ++c) {
            float local = 0.f;
            for (int i = 0; i < 64; ++i) {
                local = std::max(local, std::abs(Channel(clip, i + 1, c) - Channel(clip, i, c)));
                local = std::max(local, std::abs(Channel(clip, n - 1 - i, c) - Channel(clip, n - 2 - i, c)));
            }
            const float seam = std::abs(Channel(clip, 0, c) - Channel(clip, n - 1, c));
            EXPECT_LE(seam, 2.f * local + 1e-4f) << "channel " << c;
        }
    }
    EXPECT_GE(loops, 2);
}

TEST(SoundBank, MusicIsAStereoLoopOfSomeBars) {
    const pw::AudioClip& music = pw::SoundBank::Get(pw::Sound::MusicLoop);
    EXPECT_TRUE(pw::SoundBank::IsLoop(pw::Sound::MusicLoop));
    EXPECT_EQ(music.channels(), 2);
    EXPECT_GE(music.length(), 8.f);
    EXPECT_LE(music.length(), 16.f);
    // Never silent for long: the pad holds under the whole loop, the seam included.
    const int window = 4410;
    for (int start = 0; start + window <= music.samples(); start += window) {
        float peak = 0.f;
        for (int i = start; i < start + window; ++i) peak = std::max(peak, std::abs(Channel(music, i, 0)));
        EXPECT_GT(peak, 0.02f) << "quiet at " << start / 44100.0 << " s";
    }
}

}  // namespace
