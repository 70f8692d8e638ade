#pragma once
// Lays out the game scene's interface in code: the canvas with its safe area, the header, the footer,
// the pooled panel templates, the back-button binding and the viewport handler on the field's camera.
namespace pw {
class Canvas;
class Scene;
class Transform;
}  // namespace pw

namespace game {

class Footer;
class Header;

struct InterfaceRefs {
    pw::Transform* safeArea = nullptr;  // parent of every pooled panel and prompt
    pw::Canvas* canvas = nullptr;
    Header* header = nullptr;
    Footer* footer = nullptr;
};

// Builds the interface into `scene`, after the play field.
InterfaceRefs BuildInterface(pw::Scene& scene);

}  // namespace game
