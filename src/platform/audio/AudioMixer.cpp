/*
 * Keeps three decibel settings and turns them into the linear gain a group is heard at. A change
 * is pushed to AudioSystem at once, which asks GroupGain again for the voices it holds.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"

namespace pw {

float* AudioMixer::Parameter(const std::string& name) {
    if (name == "SoundVolume") return &soundDb_;
    if (name == "MusicVolume") return &musicDb_;
    if (name == "MasterVolume") return &masterDb_;
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    float* slot = Parameter(name);
    // NaN would pass through clamp unchanged, so it is refused here.
    if (!slot || std::isnan(decibels)) return false;
    *slot = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
    // Playing voices follow at once, not only the ones started after the change.
    AudioSystem::RefreshVolumes();
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    const float* slot = name == "SoundVolume"    ? &soundDb_
                        : name == "MusicVolume"  ? &musicDb_
                        : name == "MasterVolume" ? &masterDb_
                                                 : nullptr;
    if (!slot) return false;
    value = *slot;
    return true;
}

void AudioMixer::ClearAll() {
    masterDb_ = soundDb_ = musicDb_ = 0.f;
    AudioSystem::RefreshVolumes();
}

// Gains multiply where decibels would add: Master and Sound both at -20 dB give 0.1 * 0.1 = 0.01.
float AudioMixer::GroupGain(const std::string& group) const {
    const float master = DecibelsToGain(masterDb_);
    if (group == "Sound") return master * DecibelsToGain(soundDb_);
    if (group == "Music") return master * DecibelsToGain(musicDb_);
    return master;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negated comparison so that NaN also ends up silent.
    if (!(decibels > kSilentDecibels)) return 0.f;
    return std::pow(10.f, decibels / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
    // Zero, negative and NaN gains skip the logarithm; tiny positive ones are held at the floor.
    if (!(gain > 0.f)) return kSilentDecibels;
    return std::max(kSilentDecibels, 20.f * std::log10(gain));
}

}  // namespace pw
