#pragma once
// The bonus, consent and reminder objects of the game scene, and their wiring into the game
// controller and the header.
namespace pw {
class Scene;
class Transform;
}  // namespace pw

namespace game {

void BuildNotices(pw::Scene& scene, pw::Transform* safeArea);

}  // namespace game
