#include "progression/OverDriveCooldownDisplay.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "progression/OverDriveController.h"
#include "widgets/TextController.h"

namespace game {

void OverDriveCooldownDisplay::Awake() {
    text_.reserve(40);
}

void OverDriveCooldownDisplay::Update() {
    const OverDriveController* od = OverDriveController::Instance;
    const bool otherShown =
        (overDriveButton && overDriveButton->activeSelf()) || (overDriveBar && overDriveBar->activeSelf());
    const float left = od ? od->GetRemainingCooldownTime() : 0.f;
    const bool show = od && !od->IsOverDriveRunning() && !otherShown && left > 0.f;
    if (pill && pill->activeSelf() != show) pill->SetActive(show);
    if (!show || !label) return;
    // The cooldown text's rule: to the nearest millisecond, then the fraction of a second dropped.
    const long second = static_cast<long>(std::llround(static_cast<double>(left) * 1000.0) / 1000);
    if (second == shownSecond_) return;
    shownSecond_ = second;
    text_.assign("Overdrive in ");
    TextController::AppendHoursMinutesSeconds(text_, static_cast<double>(left));
    label->SetText(text_);
}

}  // namespace game
