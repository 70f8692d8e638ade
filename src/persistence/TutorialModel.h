#pragma once

namespace game {

struct TutorialModel {
    // Cleared again when the player resets the tutorial from the settings screen.
    bool MainTutorialDone = false;
    // The completion reward is still to be paid; cleared when the closing slide is shown.
    bool FirstTimeRun = true;

    bool operator==(const TutorialModel&) const = default;
};

}  // namespace game
