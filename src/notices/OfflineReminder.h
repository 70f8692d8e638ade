#pragma once
// The reminder for a player who has left: every departure replaces the pending reminder with one due
// 24 hours later that names what a full day away yields. Coming back cancels it.
#include <chrono>

#include "platform/services/LocalNotifications.h"

namespace game {

class OfflineReminder {
public:
    OfflineReminder() = delete;

    static constexpr const char* kTitle = "Your offline time has expired";
    static constexpr const char* kIcon = "ic_stat_em_default";
    static constexpr std::chrono::hours kDelay{24};

    // Blocks of the selected material the current teeth crush in a full day (no per-second cap).
    static double FullDayOfflineEarnings();
    // Gems of the offline-gems upgrade in a full day.
    static double FullDayOfflineGemEarnings();

    // The reminder of a departure at `now`.
    static pw::LocalNotification Compose(std::chrono::system_clock::time_point now);
    // Cancels every pending reminder and schedules the one of this departure.
    static void SetupNotification();
    // The player is back: the pending reminder would only tell them what they see.
    static void CancelPending();
};

}  // namespace game
