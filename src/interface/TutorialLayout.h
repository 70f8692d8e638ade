#pragma once
// Lays the guided tour out over the game scene's interface: its prompt, its slide panels and their
// arrows, in a layer of the safe area, and wires the driver to the header's and footer's buttons.
namespace pw {
class Scene;
}

namespace game {

struct InterfaceRefs;
class TutorialController;

// After BuildInterface (and everything else that adds to the header and the footer).
TutorialController* BuildTutorial(pw::Scene& scene, const InterfaceRefs& ui);

}  // namespace game
