#pragma once
// The sound output of the process: the audio device, the mixer and the voices playing on
// it. One per process, reached through static functions; all calls from the main thread.
//
// Without a sound device (none present, or the device cannot be opened) everything keeps
// working silently: voices are still started, timed and stopped, so game logic that waits
// for a sound to finish behaves the same. A voice's playing state follows the engine's
// unscaled clock (pw::Time::unscaledTime) and the clip's length, not the device, so it is
// the same with and without sound.
#include <cstdint>
#include <string>

namespace pw {

class AudioClip;
class AudioMixer;

// How one voice plays. `group` names the mixer group it is heard through ("Sound",
// "Music"; anything else goes straight to "Master").
struct VoiceSettings {
    float volume = 1.f;  // 0..1, multiplied by the group's gain
    float pitch = 1.f;   // playback rate, 0.1..3; changes length as well as pitch
    bool loop = false;
    std::string group = "Sound";
};

class AudioSystem {
public:
    using VoiceId = std::uint64_t;  // never reused; 0 is "no voice"
    static constexpr int kVoiceCount = 32;
    static constexpr int kFrequency = 44100;

    // Opens the device (44.1 kHz stereo). Returns true when sound is heard (or mixed, with
    // the dummy driver), false when the game runs silent; never fails otherwise. Logs one
    // line saying which. Calling it again while open does nothing.
    static bool Init();
    // Stops every voice and closes the device. Safe to call when not open.
    static void Shutdown();
    static bool IsInitialized();
    // A device is open and voices are mixed into it.
    static bool HasDevice();

    // The mixer every voice is heard through.
    static AudioMixer& Mixer();

    // Starts a voice. An empty clip gives 0. When all voices are busy the one closest to
    // its end (loops last) is cut off.
    static VoiceId Play(const AudioClip& clip, const VoiceSettings& settings);
    static bool IsPlaying(VoiceId voice);
    static void Stop(VoiceId voice);
    static void StopAll();
    static void SetVolume(VoiceId voice, float volume);
    // The linear gain the voice is heard at, 0..1: its volume times its group's gain, as
    // set on the device channel (computed the same way when silent). 0 for a voice that
    // is not playing.
    static float AppliedVolume(VoiceId voice);
    // Number of voices playing now.
    static int PlayingCount();

    // Re-applies the mixer's gains to the playing voices (the mixer calls this).
    static void RefreshVolumes();
    // Drops the device copy of a clip and stops its voices (the clip calls this as it dies).
    static void ReleaseClip(std::uint64_t clipId);
};

}  // namespace pw
