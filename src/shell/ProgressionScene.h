#pragma once
// The progression objects of the game scene: the general-upgrade controller with its offline side,
// the overdrive controller, the furnaces and the game-service reports, wired into the game controller,
// the header and the footer that BuildInterface made.
namespace pw {
class Scene;
}  // namespace pw

namespace game {

struct InterfaceRefs;

// Builds them into `scene`, after the interface.
void BuildProgression(pw::Scene& scene, const InterfaceRefs& ui);

}  // namespace game
