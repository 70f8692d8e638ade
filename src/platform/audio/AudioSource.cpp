/*
 * Starts and stops voices in AudioSystem and remembers their ids: one for the main clip and a list
 * for one-shots. AudioSystem owns the voices and may end or replace one on its own, so a kept id
 * can be stale; stopping such an id or setting its volume has no effect.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace pw {

AudioSource::AudioSource(const AudioClip* clip, std::string group) : clip_(clip), group_(std::move(group)) {}

AudioSource::~AudioSource() {
    // A looping voice would otherwise go on with no source left to stop it.
    Stop();
}

void AudioSource::setVolume(float value) {
    volume_ = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 0.f;
    AudioSystem::SetVolume(main_, volume_);
    // Each one-shot keeps its own scale: volume 0.5 with scale 1.5 gives 0.75.
    for (const OneShot& s : oneShots_) AudioSystem::SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::setPitch(float value) {
    pitch_ = std::isfinite(value) ? std::clamp(value, 0.1f, 3.f) : 1.f;
}

VoiceSettings AudioSource::Settings(float volumeScale, bool loop) const {
    VoiceSettings s;
    s.volume = volume_ * volumeScale;
    s.pitch = pitch_;
    s.loop = loop;
    s.group = group_;
    return s;
}

void AudioSource::Play() {
    AudioSystem::Stop(main_);
    // Cleared first so that an early return leaves no old id behind.
    main_ = 0;
    if (!clip_ || !isActiveAndEnabled()) return;
    main_ = AudioSystem::Play(*clip_, Settings(1.f, loop_));
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    // Finished one-shots are dropped here, which keeps the list from growing with each sound
    // played.
    Prune();
    const float scale = std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 0.f;
    // Id 0 means nothing was started, as for an empty clip.
    if (AudioSystem::VoiceId v = AudioSystem::Play(clip, Settings(scale, false)))
        oneShots_.push_back({v, scale});
}

void AudioSource::Stop() {
    AudioSystem::Stop(main_);
    main_ = 0;
    for (const OneShot& s : oneShots_) AudioSystem::Stop(s.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (AudioSystem::IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const OneShot& s) { return AudioSystem::IsPlaying(s.voice); });
}

float AudioSource::appliedVolume() const {
    return AudioSystem::AppliedVolume(main_);
}

void AudioSource::Prune() {
    std::erase_if(oneShots_, [](const OneShot& s) { return !AudioSystem::IsPlaying(s.voice); });
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace pw
