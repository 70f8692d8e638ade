// Mixer parameters in decibels and the gains they put on playing voices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"

namespace {

// One mixer serves all cases, so a later value also has to replace an earlier one of the same
// name. The last two cases show the limits: -200 ends at -80 and 50 at 20.
TEST(AudioMixer, ExposedParametersRoundTripAndClamp) {
    pw::AudioMixer mixer;
    struct Case {
        const char* name;
        float set;
        float expect;
    } cases[] = {
        {"SoundVolume", -12.5f, -12.5f}, {"MusicVolume", -80.f, -80.f}, {"MasterVolume", 3.f, 3.f},
        {"SoundVolume", -200.f, -80.f},  {"MusicVolume", 50.f, 20.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.set));
        ASSERT_TRUE(mixer.SetFloat(c.name, c.set));
        // Lies outside the possible range, so a GetFloat that reports success without writing is
        // caught.
        float got = 1234.f;
        ASSERT_TRUE(mixer.GetFloat(c.name, got));
        EXPECT_FLOAT_EQ(got, c.expect);
    }
}

TEST(AudioMixer, UnknownNameOrNonNumberIsRefusedAndChangesNothing) {
    pw::AudioMixer mixer;
    ASSERT_TRUE(mixer.SetFloat("SoundVolume", -6.f));
    // Names are matched with their case, so this is an unknown parameter.
    EXPECT_FALSE(mixer.SetFloat("soundVolume", 0.f));
    EXPECT_FALSE(mixer.SetFloat("", 0.f));
    // NaN compares false against both limits, so clamping alone would let it through; it needs a
    // check of its own.
    EXPECT_FALSE(mixer.SetFloat("SoundVolume", std::numeric_limits<float>::quiet_NaN()));
    float value = 42.f;
    EXPECT_FALSE(mixer.GetFloat("Volume", value));
    // A refused read must leave the caller's variable untouched.
    EXPECT_EQ(value, 42.f);
    // The earlier -6 dB has to have survived all three refused writes.
    ASSERT_TRUE(mixer.GetFloat("SoundVolume", value));
    EXPECT_FLOAT_EQ(value, -6.f);
}

TEST(AudioMixer, DecibelsAndGains) {
    struct Case {
        float db;
        float gain;
    } cases[] = {{-80.f, 0.f}, {-120.f, 0.f}, {0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {20.f, 10.f}};
    // The gain is 10^(dB/20), so -20 gives 0.1 and 20 gives 10. From -80 downwards the expected
    // gain is 0, not the 0.0001 of the formula.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        EXPECT_NEAR(pw::AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f);
    }
    // The settings sliders' conversion: level 0 is -80 dB, not -infinity.
    EXPECT_FLOAT_EQ(pw::AudioMixer::GainToDecibels(0.f), -80.f);
    // The inverse, 20 * log10(gain): half the amplitude is about 6 dB less.
    EXPECT_NEAR(pw::AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
    EXPECT_NEAR(pw::AudioMixer::GainToDecibels(1.f), 0.f, 1e-6f);
}

TEST(AudioMixer, GroupsRouteThroughMaster) {
    pw::AudioMixer mixer;
    mixer.SetFloat("SoundVolume", -80.f);
    // Exactly 0 and not merely small: the bottom of the range means silence.
    EXPECT_EQ(mixer.GroupGain("Sound"), 0.f);
    EXPECT_FLOAT_EQ(mixer.GroupGain("Music"), 1.f);
    // Music's own parameter stays at 0 dB, so the halved gain can only come from Master.
    mixer.SetFloat("MasterVolume", -6.0206f);
    EXPECT_NEAR(mixer.GroupGain("Music"), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer.GroupGain("Master"), 0.5f, 1e-4f);
    mixer.ClearAll();
    // Back at 1 only if ClearAll has undone both Sound's -80 dB and Master's -6 dB.
    EXPECT_FLOAT_EQ(mixer.GroupGain("Sound"), 1.f);
}

// The system mixer's gains reach voices that are already playing, per group, on the
// (dummy) device's channels.
TEST(AudioMixer, ChangesApplyToPlayingVoicesOfTheirGroupOnly) {
    pw::AudioSystem::Init();
    ASSERT_TRUE(pw::AudioSystem::HasDevice());
    pw::AudioMixer& mixer = pw::AudioSystem::Mixer();
    // The system mixer is shared by the process, so it is cleared before the test as well as after
    // it.
    mixer.ClearAll();
    const pw::AudioClip& music = pw::SoundBank::Get(pw::Sound::MusicLoop);
    const pw::AudioClip& fuse = pw::SoundBank::Get(pw::Sound::BombFuse);
    const auto m = pw::AudioSystem::Play(music, {1.f, 1.f, true, "Music"});
    const auto s = pw::AudioSystem::Play(fuse, {0.5f, 1.f, true, "Sound"});
    // The tolerance leaves room for a channel volume held in whole steps of 1/128.
    EXPECT_NEAR(pw::AudioSystem::AppliedVolume(m), 1.f, 1.f / 128);
    EXPECT_NEAR(pw::AudioSystem::AppliedVolume(s), 0.5f, 1.f / 128);

    ASSERT_TRUE(mixer.SetFloat("SoundVolume", -80.f));
    EXPECT_EQ(pw::AudioSystem::AppliedVolume(s), 0.f);
    EXPECT_NEAR(pw::AudioSystem::AppliedVolume(m), 1.f, 1.f / 128);

    ASSERT_TRUE(mixer.SetFloat("MusicVolume", -6.0206f));
    ASSERT_TRUE(mixer.SetFloat("SoundVolume", 0.f));
    EXPECT_NEAR(pw::AudioSystem::AppliedVolume(m), 0.5f, 1.f / 128);
    // Back at the voice's own 0.5 after having been at 0: the mixer gain is multiplied with the
    // volume given to Play and does not overwrite it.
    EXPECT_NEAR(pw::AudioSystem::AppliedVolume(s), 0.5f, 1.f / 128);

    pw::AudioSystem::StopAll();
    // Keeps these levels from reaching later tests in the same process.
    mixer.ClearAll();
    pw::AudioSystem::Shutdown();
}

}  // namespace
