#pragma once
// A component that plays clips through the mixer: one main clip (Play/Stop, optionally
// looping) plus any number of overlapping one-shots. Sound stops when the component is
// disabled or its object deactivated or destroyed; a source that is not active and
// enabled does not start playing.
//
// isPlaying() follows the engine's unscaled clock and the clip length (divided by the
// pitch), so it reads the same with or without a sound device.
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Component.h"

namespace pw {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource() = default;
    // `group`: the mixer group heard through, "Sound" or "Music".
    explicit AudioSource(const AudioClip* clip, std::string group = "Sound");
    ~AudioSource() override;

    // The clip is not owned and must outlive its playing (SoundBank clips live forever).
    const AudioClip* clip() const { return clip_; }
    void setClip(const AudioClip* clip) { clip_ = clip; }
    bool loop() const { return loop_; }
    // Takes effect at the next Play.
    void setLoop(bool value) { loop_ = value; }
    // 0..1; applies to what is playing now too.
    float volume() const { return volume_; }
    void setVolume(float value);
    // Playback rate 0.1..3 (higher is shorter and brighter); takes effect at the next Play.
    float pitch() const { return pitch_; }
    void setPitch(float value);
    const std::string& outputAudioMixerGroup() const { return group_; }
    // Takes effect at the next Play.
    void setOutputAudioMixerGroup(std::string group) { group_ = std::move(group); }
    // Plays the clip each time the source becomes active and enabled. Off by default.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool value) { playOnAwake_ = value; }

    // (Re)starts the main clip from the beginning; one-shots go on.
    void Play();
    // Plays `clip` once at volume() * volumeScale over whatever is playing.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.f);
    // Stops the main clip and every one-shot.
    void Stop();
    // The main clip or a one-shot is still sounding.
    bool isPlaying() const;
    // Gain of the main clip as heard (volume times mixer group gain), 0 when not playing.
    float appliedVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        AudioSystem::VoiceId voice;
        float scale;
    };
    VoiceSettings Settings(float volumeScale, bool loop) const;
    void Prune();

    const AudioClip* clip_ = nullptr;
    bool loop_ = false;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    std::string group_ = "Sound";
    bool playOnAwake_ = false;
    AudioSystem::VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace pw
