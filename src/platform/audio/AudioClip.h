#pragma once
// A sound held in memory as 32-bit float PCM, interleaved when it has two channels.
// Clips are made in code (see SoundBank); the audio device gets its own converted copy
// the first time a clip is played, released again when the clip goes away.
#include <cstdint>
#include <string>
#include <vector>

namespace pw {

class AudioClip {
public:
    static constexpr int kDefaultFrequency = 44100;

    // `samples` holds frames * channels values in [-1, 1]; channels is 1 or 2 (anything
    // else is treated as 1). Values outside [-1, 1] are clamped.
    AudioClip(std::string name, std::vector<float> samples, int channels = 1,
              int frequency = kDefaultFrequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Sample frames (one value per channel each).
    int samples() const { return frames_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Seconds at pitch 1.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.f; }
    const std::vector<float>& data() const { return data_; }
    // Unique for the process, never reused; keys the device copy.
    std::uint64_t id() const { return id_; }

private:
    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
    int frames_;
    std::uint64_t id_;
};

}  // namespace pw
