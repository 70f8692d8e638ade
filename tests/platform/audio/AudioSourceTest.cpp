// AudioSource on the real engine loop: playing state follows the clip's length on the
// unscaled clock, loops go on, and stopping, disabling and voice shortage behave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace {

// One second of a quiet tone, so the tests do not depend on the bank's lengths.
const pw::AudioClip& OneSecond() {
    // Static, because sources are given the clip's address and voices may still refer to it after
    // a test has ended.
    static const pw::AudioClip clip("OneSecond", std::vector<float>(44100, 0.1f));
    return clip;
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        pw::AudioSystem::Init();
        // The audio system outlives each test's engine, and Init keeps a device that is already
        // open, so voices left over from the previous test are ended here.
        pw::AudioSystem::StopAll();
        // The builder runs inside LoadScene below, which is why both pointers are set by the time
        // a test body starts.
        engine.scenes().RegisterScene("Audio", [this](pw::Scene& s) {
            object = s.CreateGameObject("speaker");
            source = object->AddComponent<pw::AudioSource>(&OneSecond());
        });
        engine.scenes().LoadScene("Audio");
    }
    // The time scale is global, and one case leaves it at 0.
    void TearDown() override { pw::Time::setTimeScale(1.f); }
    // Runs frames of 0.1 s until `seconds` have passed.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. 0.6 - 0.4 times 10 is slightly under 2 in
        // doubles and would otherwise be cut to one frame.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) engine.Frame(0.1f);
    }

    pw::Engine engine;
    pw::GameObject* object = nullptr;
    pw::AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthOverPitchOnTheUnscaledClock) {
    struct Case {
        float pitch;
        float timeScale;
        double stillPlayingAt;
        double stoppedAt;
    } cases[] = {{1.f, 1.f, 0.9, 1.1}, {2.f, 1.f, 0.4, 0.6}, {0.5f, 1.f, 1.9, 2.1}, {1.f, 0.f, 0.9, 1.1}};
    // The expected end is the clip's one second divided by the pitch: 0.5 s at pitch 2 and 2 s at
    // pitch 0.5. The checks lie one 0.1 s frame to either side. The last case stops scaled time
    // altogether, and the clip must still end after one second.
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " time scale " + std::to_string(c.timeScale));
        pw::Time::setTimeScale(c.timeScale);
        source->setPitch(c.pitch);
        // From the second case on, this also confirms that the previous play has ended.
        EXPECT_FALSE(source->isPlaying());
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Run(c.stillPlayingAt);
        EXPECT_TRUE(source->isPlaying());
        Run(c.stoppedAt - c.stillPlayingAt);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(AudioSourceTest, StopEndsPlayAtOnceAndPlayRestarts) {
    source->Play();
    Run(0.5);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Run(0.7);  // 1.2 s after the first start, 0.7 s into the restart
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    source->setLoop(true);
    source->Play();
    // Five times the clip's length, so a loop that ended after one pass would show.
    Run(5.0);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingStopsAndAnInactiveSourceDoesNotStart) {
    source->setLoop(true);
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Neither way of starting a sound may work while the object is inactive.
    source->Play();
    source->PlayOneShot(OneSecond());
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_FALSE(source->isPlaying()) << "playOnAwake is off";
    // Switching the component off and on is done before playOnAwake is set. With the flag on, the
    // next activation of the object has to start the clip without a call to Play.
    source->setEnabled(false);
    source->setEnabled(true);
    source->setPlayOnAwake(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    // Disabling just the component silences it as well, not only deactivating its object.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapTheMainClipAndCountAsPlaying) {
    source->Play();
    // The main clip runs from 0 to 1.0 s and the one-shot from 0.6 to 1.6 s; the checks fall at
    // 1.2 and 1.8 s.
    Run(0.6);
    source->PlayOneShot(OneSecond(), 0.5f);
    Run(0.6);  // main clip over, the one-shot is not
    EXPECT_TRUE(source->isPlaying());
    // Reports the main clip's voice only, so it is 0 although the one-shot is still sounding.
    EXPECT_EQ(source->appliedVolume(), 0.f);
    Run(0.6);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(OneSecond());
    // Stop has to end one-shots too, not just the main clip.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeChangesReachThePlayingVoice) {
    source->setOutputAudioMixerGroup("Music");
    source->Play();
    EXPECT_NEAR(source->appliedVolume(), 1.f, 1.f / 128);
    // No frame runs in between, so the change must reach the voice within the call.
    source->setVolume(0.25f);
    EXPECT_NEAR(source->appliedVolume(), 0.25f, 1.f / 128);
}

// When every voice is taken, a new sound cuts the one-shot nearest its end; the music
// loop keeps playing.
TEST_F(AudioSourceTest, RunningOutOfVoicesNeverCutsTheMusic) {
    // Started first, so the music is the oldest voice and a plain oldest-first rule would cut it.
    const auto music =
        pw::AudioSystem::Play(pw::SoundBank::Get(pw::Sound::MusicLoop), {1.f, 1.f, true, "Music"});
    std::vector<pw::AudioSystem::VoiceId> shots;
    // With the music that is six sounds more than there are voices, so six one-shots have to give
    // way. The short frames stagger the starts, which puts the first shot nearest its end. Shots
    // must stay below about 100, or the first would run out by itself.
    for (int i = 0; i < pw::AudioSystem::kVoiceCount + 5; ++i) {
        shots.push_back(pw::AudioSystem::Play(OneSecond(), {}));
        engine.Frame(0.01f);
    }
    EXPECT_TRUE(pw::AudioSystem::IsPlaying(music));
    EXPECT_FALSE(pw::AudioSystem::IsPlaying(shots.front())) << "the oldest one-shot gave way";
    EXPECT_TRUE(pw::AudioSystem::IsPlaying(shots.back()));
    // Each cut frees one voice for one new sound, so the count stays at the maximum.
    EXPECT_EQ(pw::AudioSystem::PlayingCount(), pw::AudioSystem::kVoiceCount);
    pw::AudioSystem::StopAll();
}

// Without a usable sound device the same calls work and timing is unchanged.
TEST_F(AudioSourceTest, WithoutADeviceEverythingStillWorksSilently) {
    // SetUp has opened a device and a second Init would keep it, so the changed driver only takes
    // effect after a shutdown.
    pw::AudioSystem::Shutdown();
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the text getenv returned; the pointer is afterwards
    // only tested for null.
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // False means that no device was opened; the system still counts as initialised and goes on
    // timing voices.
    EXPECT_FALSE(pw::AudioSystem::Init());
    EXPECT_TRUE(pw::AudioSystem::IsInitialized());
    EXPECT_FALSE(pw::AudioSystem::HasDevice());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // A far tighter tolerance than the 1/128 used when a device is present.
    EXPECT_NEAR(source->appliedVolume(), 1.f, 1e-6f);
    Run(1.1);
    EXPECT_FALSE(source->isPlaying());
    pw::AudioSystem::Shutdown();
    // A variable that was not set before is removed again, as leaving it empty would not be the
    // same state.
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // Reopens the device for the tests that follow in this process.
    EXPECT_TRUE(pw::AudioSystem::Init());
}

TEST(AudioSystem, DummyDriverOpensAndReopens) {
    // Earlier tests may have left the system running, so this one starts from a known closed
    // state.
    pw::AudioSystem::Shutdown();
    EXPECT_TRUE(pw::AudioSystem::Init());
    EXPECT_TRUE(pw::AudioSystem::HasDevice());
    EXPECT_TRUE(pw::AudioSystem::Init()) << "a second Init keeps the open device";
    pw::AudioSystem::Shutdown();
    EXPECT_FALSE(pw::AudioSystem::HasDevice());
    // Shutting down twice must do no harm, and Init must still work afterwards.
    pw::AudioSystem::Shutdown();
    EXPECT_TRUE(pw::AudioSystem::Init());
}

}  // namespace
