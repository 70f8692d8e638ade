#pragma once
// The mix bus of the game: three groups, "Master" with "Sound" and "Music" routed into it,
// each with a volume in decibels. The volumes are reached by their exposed parameter
// names, "MasterVolume", "SoundVolume" and "MusicVolume", as the settings sliders drive
// them. -80 dB (or lower) is silence, 0 dB leaves the level as it is; a group's linear gain is
// 10^(dB/20), multiplied by the Master gain on the way out.
#include <string>

namespace pw {

class AudioMixer {
public:
    static constexpr float kSilentDecibels = -80.f;
    static constexpr float kMaxDecibels = 20.f;

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Sets an exposed parameter. Values are clamped to [-80, 20] dB. Returns false, and
    // changes nothing, for an unknown name or a value that is not a number.
    bool SetFloat(const std::string& name, float decibels);
    // Reads an exposed parameter into `value`; false (value untouched) for an unknown name.
    bool GetFloat(const std::string& name, float& value) const;
    // Back to 0 dB everywhere.
    void ClearAll();

    // Linear gain of a group as heard: its own gain times Master's ("Master" alone is just
    // Master's). An unknown group name is routed straight to Master.
    float GroupGain(const std::string& group) const;

    // 10^(dB/20), exactly 0 at or below -80 dB.
    static float DecibelsToGain(float decibels);
    // 20*log10(gain); -80 for 0 (or less).
    static float GainToDecibels(float gain);

private:
    float* Parameter(const std::string& name);
    float masterDb_ = 0.f;
    float soundDb_ = 0.f;
    float musicDb_ = 0.f;
};

}  // namespace pw
