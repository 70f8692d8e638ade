#pragma once
// Lays out the game scene's interface in code: the canvas with its safe area, the header,
// the footer and the pooled panel templates.
namespace pw {
class Scene;
class Transform;
}  // namespace pw

namespace game {

struct InterfaceRefs {
    pw::Transform* safeArea = nullptr;  // parent of every pooled panel and prompt
};

// Builds the interface into `scene`, after the play field.
InterfaceRefs BuildInterface(pw::Scene& scene);

}  // namespace game
