#include "progression/AchievementController.h"

#include <cmath>
#include <cstdint>

#include "balance/BaseCalculations.h"
#include "balance/IncreaseGemTeethDamageCalculations.h"
#include "balance/IncreaseTeethDamageCalculations.h"
#include "persistence/SaveGameController.h"
#include "persistence/StatsModel.h"
#include "platform/services/GameService.h"
#include "progression/FurnanceController.h"
#include "progression/MobileGameServiceIntegration.h"

namespace game {
namespace {

using Service = MobileGameServiceIntegration;

// The stats model must exist before a check runs: the pointer is dereferenced without a test.
const StatsModel& Stats() {
    return *SaveGameController::GetStatsModel();
}

// `index` is a position in All() and is not range-checked, so it must stay below kCount. The
// sign-in test is left to RunAllChecks; a check called by itself goes straight to the service.
void UnlockWhen(bool condition, std::size_t index) {
    if (condition) Service::UnlockAchievement(AchievementController::All()[index].name);
}

}  // namespace

const std::array<AchievementInfo, AchievementController::kCount>& AchievementController::All() {
    static const std::array<AchievementInfo, kCount> all = {{
        {"unlockFirstGrinder", "achievement_grinder_novice", "Grinder Novice",
         "Grind with teeth of any element but Graphite"},
        {"unlockFirstMaterial", "achievement_material_novice", "Material Novice",
         "Grind any material but Graphite"},
        {"grindOneMilMaterials", "achievement_big_grinder", "Big Grinder",
         "Grind more than 1,000,000 blocks"},
        {"EarnOneMilCash", "achievement_big_bucks", "Big Bucks", "Earn more than 1,000,000 cash"},
        {"grinderMultiplierTwo", "achievement_double_power", "Double Power",
         "Raise the teeth damage bonuses past +200%"},
        {"tenHoursPlayTime", "achievement_idler", "Idler", "Play for more than 10 hours"},
        {"tenMaterialsUnlocked", "achievement_veteran", "Veteran", "Make the first ten elements available"},
        {"grindUpIron", "achievement_iron_eater", "Iron Eater", "Collect a piece of Iron"},
        {"SpendHundredKGems", "achievement_big_spender", "Big Spender", "Spend more than 100,000 gems"},
        {"grindUpLead", "achievement_pencils_down", "Pencils Down", "Collect a piece of Lead"},
        {"hundredMilMaterialsInFurnace", "achievement_furnace_fury", "Furnace Fury",
         "Feed more than 100,000,000 blocks to the furnaces"},
        {"useHundredBombs", "achievement_legally_distinct_bomber_person", "Legally Distinct Bomber Person",
         "Set off more than 100 bombs"},
        {"useHundredOverdrives", "achievement_overdrive_overdone", "Overdrive Overdone",
         "Start more than 100 overdrives"},
        {"spendFiveTrillionCash", "achievement_money_printer_go_brrr", "Money Printer Go Brrr",
         "Spend more than 5 trillion cash"},
        {"grindUpUranium", "achievement_is_this_safe", "Is This Safe?", "Collect a piece of Uranium"},
    }};
    return all;
}

std::vector<ElementType>& AchievementController::Elements() {
    // The initialiser runs on the first call only, so later checks reuse the same storage.
    static std::vector<ElementType> elements = [] {
        std::vector<ElementType> v;
        v.reserve(kElementTypeCount + 1);
        return v;
    }();
    return elements;
}

void AchievementController::RunAllChecks() {
    if (!Service::IsLoggedIn()) return;
    CheckUnlockedFirstGrinder();
    CheckUnlockedFirstMaterial();
    CheckGrindUp1MillionMaterials();
    CheckEarn1MillionCash();
    CheckGrinderPowerMult2();
    CheckTotalPlayTime10Hours();
    Check10MaterialsUnlocked();
    CheckGrindUpIron();
    CheckSpend100kGems();
    CheckGrindUpLead();
    CheckConsume100millFurnace();
    CheckUse100Bombs();
    CheckUse100OverDrive();
    CheckSpend5Trillion();
    CheckGrindUranium();
}

void AchievementController::OpenAchUI() {
    if (Service::IsLoggedIn())
        pw::GameService::ShowAchievementsUI();
    else
        Service::LogOnToGameServices();
}

void AchievementController::CheckUnlockedFirstGrinder() {
    // Looks at the teeth selected right now; going back to Graphite later makes the condition
    // false but takes back no unlock.
    UnlockWhen(SaveGameController::GetSelctedTeethType() != ElementType::Graphite, 0);
}

void AchievementController::CheckUnlockedFirstMaterial() {
    UnlockWhen(SaveGameController::GetSelectedMaterialType() != ElementType::Graphite, 1);
}

void AchievementController::CheckGrindUp1MillionMaterials() {
    // Exactly 1,000,000 does not unlock; 1,000,001 does.
    UnlockWhen(Stats().TotalMaterialsCrushed > 1000000.0, 2);
}

void AchievementController::CheckEarn1MillionCash() {
    UnlockWhen(Stats().TotalMoneyMade > 1000000.0, 3);
}

void AchievementController::CheckGrinderPowerMult2() {
    const double sum = IncreaseTeethDamageCalculations::AppliedEffect() +
                       IncreaseGemTeethDamageCalculations::AppliedEffect() +
                       GrinderFurnanceController::AppliedEffect();
    UnlockWhen(sum - 3.0 > 2.0, 4);
}

void AchievementController::CheckTotalPlayTime10Hours() {
    // The play time is in seconds: 10 hours of 3,600 s are 36,000.
    UnlockWhen(SaveGameController::GetTotalTimePlayed() > 36000.f, 5);
}

void AchievementController::Check10MaterialsUnlocked() {
    UnlockWhen(BaseCalculations::GetAvailableElements(Elements()).size() > 10, 6);
}

void AchievementController::CheckGrindUpIron() {
    // Collected amounts go down when a furnace is fed, so this tests the stock held at the moment
    // of the check, not a lifetime total.
    UnlockWhen(SaveGameController::GetElementCollected(ElementType::Iron) > 0.0, 7);
}

// The achievement is named for gems spent, so it follows the gems spent.
void AchievementController::CheckSpend100kGems() {
    UnlockWhen(Stats().TotalGemsSpent > 100000.0, 8);
}

void AchievementController::CheckGrindUpLead() {
    UnlockWhen(SaveGameController::GetElementCollected(ElementType::Lead) > 0.0, 9);
}

void AchievementController::CheckConsume100millFurnace() {
    // Redeem adds the cost of each feeding to this figure for both furnaces, so their feedings
    // count together.
    UnlockWhen(Stats().TotalMaterialsFurnaced > 100000000.0, 10);
}

void AchievementController::CheckUse100Bombs() {
    UnlockWhen(Stats().TotalBombsUsed > 100.0, 11);
}

void AchievementController::CheckUse100OverDrive() {
    UnlockWhen(Stats().TotalOverDriveUsed > 100.0, 12);
}

void AchievementController::CheckSpend5Trillion() {
    UnlockWhen(Stats().TotalMoneySpent > 5000000000000.0, 13);
}

void AchievementController::CheckGrindUranium() {
    UnlockWhen(SaveGameController::GetElementCollected(ElementType::Uranium) > 0.0, 14);
}

std::int64_t LeaderboardsController::WholeHours(float totalTimePlayed) {
    const float hours = totalTimePlayed / 3600.f;
    // A damaged play time must not turn into a wild score.
    if (!std::isfinite(hours) || hours <= 0.f) return 0;
    // A finite float can still exceed the 64-bit range, and casting such a value is undefined. The
    // limit of 9.0e18 sits a little below 2^63 (about 9.22e18), so whatever gets past this line
    // fits.
    if (hours >= 9.0e18f) return INT64_MAX;
    // The cast drops the fraction: 5,400 s is 1.5 hours and gives 1.
    return static_cast<std::int64_t>(hours);
}

void LeaderboardsController::ReportMostTimePlayed() {
    ReportMostTimePlayed(SaveGameController::GetTotalTimePlayed());
}

void LeaderboardsController::ReportMostTimePlayed(float totalTimePlayed) {
    if (!Service::IsLoggedIn()) return;
    // Unlike a remote service the local record cannot throw; a refused write is logged by the service
    // and the next save reports again.
    pw::GameService::ReportScore(MostTimePlayed, WholeHours(totalTimePlayed));
}

void LeaderboardsController::OpenLeaderboardUI() {
    if (Service::IsLoggedIn())
        pw::GameService::ShowLeaderboardUI();
    else
        Service::LogOnToGameServices();
}

}  // namespace game
