#pragma once
// The fifteen achievements: checks of the save's statistics that, while the player is signed in to
// the game service, ask it to unlock the matching achievement each time their condition holds (the
// service keeps what is unlocked). Every comparison is strict. Run at scene start and before every
// autosave; the checks allocate nothing.
#include <array>
#include <string_view>
#include <vector>

#include "balance/ElementType.h"

namespace game {

// One achievement as the game presents it: the name given to the service, the platform's entry, a
// readable title and what it asks.
struct AchievementInfo {
    std::string_view name;
    std::string_view platformEntry;
    std::string_view title;
    std::string_view description;
};

class AchievementController {
public:
    AchievementController() = delete;

    static constexpr std::size_t kCount = 15;
    // In the order the checks run.
    static const std::array<AchievementInfo, kCount>& All();

    // Nothing while not signed in; else the fifteen checks in order.
    static void RunAllChecks();
    // Shows the service's achievements screen when signed in, else starts a sign-in and shows nothing.
    static void OpenAchUI();

    static void CheckUnlockedFirstGrinder();
    static void CheckUnlockedFirstMaterial();
    static void CheckGrindUp1MillionMaterials();
    static void CheckEarn1MillionCash();
    static void CheckGrinderPowerMult2();
    static void CheckTotalPlayTime10Hours();
    static void Check10MaterialsUnlocked();
    static void CheckGrindUpIron();
    static void CheckSpend100kGems();
    static void CheckGrindUpLead();
    static void CheckConsume100millFurnace();
    static void CheckUse100Bombs();
    static void CheckUse100OverDrive();
    static void CheckSpend5Trillion();
    static void CheckGrindUranium();

private:
    // Reused by the ten-elements check, created with room for every element.
    static std::vector<ElementType>& Elements();
};

class LeaderboardsController {
public:
    LeaderboardsController() = delete;

    static constexpr std::string_view MostTimePlayed = "mostTimePlayed";
    static constexpr std::string_view MostTimePlayedEntry = "leaderboard_most_playtime_in_hours";

    // Whole hours of `totalTimePlayed` seconds, truncated: 7199 s is 1.
    static std::int64_t WholeHours(float totalTimePlayed);
    // Reports the save's whole hours played when signed in.
    static void ReportMostTimePlayed();
    static void ReportMostTimePlayed(float totalTimePlayed);
    // Shows the hours-played board when signed in, else starts a sign-in and shows nothing.
    static void OpenLeaderboardUI();
};

}  // namespace game
