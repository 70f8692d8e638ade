/*
 * Plays the field's gem and overdrive cues through audio sources that may be left unset; a cue
 * without a source stays silent. Awake publishes the component as Instance, and OnDestroy
 * withdraws it.
 */
#include "playfield/SoundController.h"

#include "platform/audio/AudioSource.h"

namespace game {

void SoundController::Awake() {
    Instance = this;
}

void SoundController::OnDestroy() {
    // Another controller may have taken over Instance by now, and its pointer must survive.
    if (Instance == this) Instance = nullptr;
}

void SoundController::PlayGemAppear() {
    if (gemAppearSound) gemAppearSound->Play();
}

void SoundController::PlayGemAwarded() {
    if (gemAwarded) gemAwarded->Play();
}

void SoundController::PlayOverDriveReady() {
    if (overDriveReady) overDriveReady->Play();
}

void SoundController::PlayOverDriveRunning() {
    if (!overDriveRunning) return;
    overDriveRunning->setLoop(true);
    overDriveRunning->Play();
}

void SoundController::StopOverDriveRunning() {
    if (overDriveRunning) overDriveRunning->Stop();
}

}  // namespace game
