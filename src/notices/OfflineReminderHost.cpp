/*
 * Sends scene start, focus gain and resume to the same cancel call; losing focus and pausing are
 * ignored here.
 */
#include "notices/OfflineReminderHost.h"

#include "notices/OfflineReminder.h"

namespace game {

void OfflineReminderHost::Awake() {
    OfflineReminder::CancelPending();
}

void OfflineReminderHost::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) OfflineReminder::CancelPending();
}

void OfflineReminderHost::OnApplicationPause(bool paused) {
    if (!paused) OfflineReminder::CancelPending();
}

}  // namespace game
