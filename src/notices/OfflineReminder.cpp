/*
 * Turns the current balance values into one local notification. SetupNotification clears what is
 * scheduled and then schedules the result of Compose, in that order, as the reverse would cancel
 * the new reminder too. Compose only builds the text and the due time from the moment it is given.
 * No state is kept here, so the amounts are those of the departure.
 */
#include "notices/OfflineReminder.h"

#include <string>

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"

namespace game {

double OfflineReminder::FullDayOfflineEarnings() {
    const double damage = GrinderCalculations::ToothDamage();
    const double health = MaterialCalculations::LocalData().Level5Health;
    // Zero health would make the division below yield infinity, which would end up in the text.
    if (damage <= 0.0 || health <= 0.0) return 0.0;
    // Seconds of a day over seconds per block: health 50 at damage 10 takes 5 seconds, so a day
    // gives 17280 blocks.
    return 86400.0 / (health / damage);
}

double OfflineReminder::FullDayOfflineGemEarnings() {
    // The effect counts as an hourly amount: 2 gives 48 gems.
    return IncreaseOfflineGemsCalculations::Effect() * 24.0;
}

pw::LocalNotification OfflineReminder::Compose(std::chrono::system_clock::time_point now) {
    const double gemAmount = FullDayOfflineGemEarnings();
    const std::string blocks = NumberCache::GetTwoDecimalNumberFormat(FullDayOfflineEarnings());
    const std::string element(ElementHelper::String(MaterialCalculations::ElementType()));
    std::string body = "You aren't crushing materials anymore. You have " + blocks + " " + element;
    // Players without offline gems get no "0 gems" in the text.
    if (gemAmount > 0.0) body += " & " + NumberCache::GetTwoDecimalNumberFormat(gemAmount) + " gems";
    body += " waiting.";
    pw::LocalNotification n;
    n.title = kTitle;
    n.body = std::move(body);
    n.smallIcon = kIcon;
    n.largeIcon = kIcon;
    n.fireTime = now + kDelay;
    return n;
}

void OfflineReminder::SetupNotification() {
    pw::LocalNotifications::CancelAll();
    pw::LocalNotifications::Schedule(Compose(std::chrono::system_clock::now()));
}

void OfflineReminder::CancelPending() {
    pw::LocalNotifications::CancelAll();
}

}  // namespace game
