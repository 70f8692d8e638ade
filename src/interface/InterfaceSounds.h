#pragma once
// The interface's own sounds, heard through the mixer's "Sound" group (so under the sound
// volume and the mute): a click for a tapped button, a rising blip for anything bought (cash or
// gems going down) and a chime for cash coming in. Repeats are thinned so that a held buy button
// or a shower of collected pieces stays pleasant: a sound plays at most once per its interval, and
// a quick run of repeats gets quieter down to a floor, recovering once it pauses.
#include <array>

#include "platform/engine/Component.h"

namespace pw {
class AudioSource;
class Button;
}  // namespace pw

namespace game {

// When a repeated sound may play and how loud, from the times it was asked for (seconds).
class SoundThinner {
public:
    float minInterval = 0.08f;  // asks closer than this to the last play are dropped
    float runGap = 0.35f;       // a pause this long ends a run of repeats
    float runStep = 0.12f;      // each play of a run this much quieter ...
    float floor = 0.4f;         // ... down to this share of full volume

    // The volume share to play at now, or 0 when this ask is dropped.
    float Ask(double now);

private:
    double last_ = -1e9;
    int run_ = 0;
};

class InterfaceSounds : public pw::Component {
public:
    enum Kind { Click, Purchase, Coin, kKinds };

    static inline InterfaceSounds* Instance = nullptr;

    // Plays of each kind so far (for tests and the log).
    std::array<int, kKinds> plays{};

    void Play(Kind kind);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CashChanged();
    void GemsChanged();
    void Clicked(pw::Button& button);

    pw::AudioSource* source_ = nullptr;
    std::array<SoundThinner, kKinds> thinners_{};
    double lastCash_ = 0.0, lastGems_ = 0.0;
    double lastPurchase_ = -1.0;  // unscaled time of the last purchase heard
};

}  // namespace game
