#pragma once
// Places its object at one of the nine anchor points of the visible area (plus an offset), once, when
// the object starts. Waits frame by frame for the scene's ViewportHandler if it is not there yet.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"

namespace game {

class CameraAnchor : public pw::Component {
public:
    enum class AnchorType {
        BottomLeft = 0,
        BottomCenter = 1,
        BottomRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        TopLeft = 6,
        TopCenter = 7,
        TopRight = 8,
    };

    AnchorType anchorType = AnchorType::MiddleCenter;
    pw::Vec2 anchorOffset{0.f, 0.f};     // world units (the field is 2D; z is always 0)
    std::uint32_t cameraWaitCycles = 0;  // frames waited for the viewport handler

    CameraAnchor() = default;
    CameraAnchor(AnchorType type, pw::Vec2 offset) : anchorType(type), anchorOffset(offset) {}

    void Start() override;

private:
    pw::Routine UpdateAnchorAsync();
    void UpdateAnchor();
};

}  // namespace game
