/*
 * Positions the object once, through a coroutine begun at start: it yields until a viewport
 * handler exists, then reads the chosen anchor point and adds the offset. Later changes of the
 * viewport or of the fields do not move the object again.
 */
#include "interface/CameraAnchor.h"

#include <string>

#include "interface/ViewportHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"

namespace game {

void CameraAnchor::Start() {
    StartCoroutine(UpdateAnchorAsync());
}

pw::Routine CameraAnchor::UpdateAnchorAsync() {
    // Reset here so that the count covers this run alone; it stays at zero when the handler is
    // already there, and the log line is then skipped.
    cameraWaitCycles = 0;
    while (ViewportHandler::Instance == nullptr) {
        ++cameraWaitCycles;
        co_await pw::WaitForEndOfFrame{};
    }
    if (cameraWaitCycles > 0) {
        pw::Log::Info("CameraAnchor found CameraFit instance after waiting " +
                      std::to_string(cameraWaitCycles) +
                      " frame(s). You might want to check that CameraFit has an earlie execution order.");
    }
    UpdateAnchor();
}

void CameraAnchor::UpdateAnchor() {
    // Dereferenced without a check, so this must run only after the wait loop has seen a non-null
    // Instance.
    const ViewportHandler& v = *ViewportHandler::Instance;
    // A value outside the nine cases leaves the anchor at the origin, so the offset alone decides
    // the place.
    pw::Vec2 anchor{};
    switch (anchorType) {
        case AnchorType::BottomLeft:
            anchor = v.BottomLeft();
            break;
        case AnchorType::BottomCenter:
            anchor = v.BottomCenter();
            break;
        case AnchorType::BottomRight:
            anchor = v.BottomRight();
            break;
        case AnchorType::MiddleLeft:
            anchor = v.MiddleLeft();
            break;
        case AnchorType::MiddleCenter:
            anchor = v.MiddleCenter();
            break;
        case AnchorType::MiddleRight:
            anchor = v.MiddleRight();
            break;
        case AnchorType::TopLeft:
            anchor = v.TopLeft();
            break;
        case AnchorType::TopCenter:
            anchor = v.TopCenter();
            break;
        case AnchorType::TopRight:
            anchor = v.TopRight();
            break;
    }
    // An anchor at (-5, -3) with offset (1, 0.5) gives (-4, -2.5).
    const pw::Vec2 target = anchor + anchorOffset;
    if (transform().position() != target) transform().setPosition(target);
}

}  // namespace game
