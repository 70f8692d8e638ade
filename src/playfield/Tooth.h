#pragma once
// One tooth of a grinder: a collider tagged "Tooth" on the grinder's body, tinted in the
// colour of the selected teeth element.
#include "platform/engine/Component.h"

namespace pw {
class SpriteRenderer;
}

namespace game {

class Tooth : public pw::Component {
public:
    pw::SpriteRenderer* spriteRenderer = nullptr;

    void UpdateColor();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
