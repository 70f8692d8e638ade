/*
 * Restores every clock field to its declared initial value; the Application settings are left
 * alone.
 */
#include "platform/engine/Time.h"

namespace pw {

void Time::Reset() {
    deltaTime_ = 0.f;
    unscaledDeltaTime_ = 0.f;
    time_ = 0.0;
    unscaledTime_ = 0.0;
    timeScale_ = 1.f;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 1.f / 3.f;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace pw
