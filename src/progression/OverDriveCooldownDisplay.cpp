/*
 * Polls the overdrive controller every frame, shows the pill only while a cooldown is left and
 * neither the button nor the bar is active, and rewrites the label when the whole second changes.
 */
#include "progression/OverDriveCooldownDisplay.h"

#include <cmath>

#include "interface/TextController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "progression/OverDriveController.h"

namespace game {

void OverDriveCooldownDisplay::Awake() {
    text_.reserve(40);
}

void OverDriveCooldownDisplay::Update() {
    const OverDriveController* od = OverDriveController::Instance;
    const bool otherShown = (overDriveButton && overDriveButton->activeSelf()) || (overDriveBar && overDriveBar->activeSelf());
    const float left = od ? od->GetRemainingCooldownTime() : 0.f;
    const bool show = od && !od->IsOverDriveRunning() && !otherShown && left > 0.f;
    if (pill && pill->activeSelf() != show) pill->SetActive(show);
    if (!show || !label) return;
    // Rounds up, so 59.2 s left shows as 60 and the text does not reach zero while cooldown
    // remains.
    const long second = static_cast<long>(std::ceil(left));
    if (second == shownSecond_) return;
    shownSecond_ = second;
    text_.assign("Overdrive in ");
    TextController::AppendHoursMinutesSeconds(text_, static_cast<double>(second));
    label->SetText(text_);
}

}  // namespace game
