#pragma once
// The bonus, consent and reminder objects of the game scene, and their wiring into the game
// controller, the header (the bonus button opens the watch-ad panel), the settings and the tour.
namespace pw {
class Scene;
}  // namespace pw

namespace game {

struct InterfaceRefs;

// Builds the notices into `scene`, after the interface.
void BuildNotices(pw::Scene& scene, const InterfaceRefs& ui);

}  // namespace game
