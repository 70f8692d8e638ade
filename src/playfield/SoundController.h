#pragma once
// The field's sounds that are not tied to a burst: gems appearing and granted, and the
// overdrive cues. They play whatever the hide-particles setting says.
#include "platform/engine/Component.h"

namespace pw {
class AudioSource;
}

namespace game {

class SoundController : public pw::Component {
public:
    static inline SoundController* Instance = nullptr;

    pw::AudioSource* gemAppearSound = nullptr;
    pw::AudioSource* gemAwarded = nullptr;
    pw::AudioSource* overDriveReady = nullptr;
    pw::AudioSource* overDriveRunning = nullptr;

    void PlayGemAppear();
    void PlayGemAwarded();
    void PlayOverDriveReady();
    // Loops until StopOverDriveRunning.
    void PlayOverDriveRunning();
    void StopOverDriveRunning();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
