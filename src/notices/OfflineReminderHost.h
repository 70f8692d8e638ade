#pragma once
// Cancels the pending reminder whenever the player is back: when the game scene starts and when the
// game regains focus or resumes. Departures schedule it through the game controller.
#include "platform/engine/Component.h"

namespace game {

class OfflineReminderHost : public pw::Component {
public:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace game
