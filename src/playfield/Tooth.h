#pragma once
// One tooth of a grinder: a collider tagged "Tooth" on the grinder's body, tinted in the
// colour of the selected teeth element.
#include "platform/engine/Component.h"

namespace pw {
class PolygonCollider2D;
class SpriteRenderer;
}  // namespace pw

namespace game {

class Tooth : public pw::Component {
public:
    pw::SpriteRenderer* spriteRenderer = nullptr;
    pw::PolygonCollider2D* polygon = nullptr;

    void UpdateColor();
    // Shapes the tooth (collider and sprite) for a ring of `count` teeth on a rim of
    // `rimRadius` m: full width while the ring has room, narrower as it fills, so that every
    // ring leaves room between its teeth (field::ToothBaseWidth).
    void FitToRing(int count, float rimRadius);

    void OnEnable() override;
    void OnDisable() override;

private:
    float baseWidth_ = 0.f;  // m, of the current shape; 0 before the first fit
};

}  // namespace game
