/*
 * Normalizes sample data once at construction, so playback can rely on whole frames and finite
 * values, and tells AudioSystem when a clip goes away.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioSystem.h"

namespace pw {
namespace {
std::uint64_t gNextClipId = 1;
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(samples)),
      channels_(channels == 2 ? 2 : 1),
      frequency_(frequency > 0 ? frequency : kDefaultFrequency),
      id_(gNextClipId++) {
    // A partial trailing frame cannot be played; drop it so frames * channels == size.
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
    // clamp would let NaN through, so non-finite samples become silence first.
    for (float& s : data_) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    frames_ = static_cast<int>(data_.size() / static_cast<size_t>(channels_));
}

AudioClip::~AudioClip() {
    // Stops voices still using this clip and frees its device copies.
    AudioSystem::ReleaseClip(id_);
}

}  // namespace pw
