#pragma once
// The platform's game service, kept on this device: sign-in, achievements unlocked by name and
// whole-number scores by leaderboard name. The record lives in "game-service.json" in the data
// folder and is replaced atomically on every change, so a crash leaves either the old or the new
// record. Sign-in always succeeds (there is no account to reach) and is announced to the sign-in
// listeners like a remote service's would be. Showing the service's screens is left to presenters
// that the game installs. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

class GameService {
public:
    GameService() = delete;

    static constexpr const char* kFileName = "game-service.json";

    // Signs in; the sign-in listeners run before this returns.
    static void Initialise();
    static bool IsInitialised();

    // Unlocks the achievement once; true only the first time (on this device). Refused (false)
    // while not signed in. The unlock listener hears of each first unlock.
    static bool UnlockAchievement(std::string_view name);
    static bool IsUnlocked(std::string_view name);
    // Reports a score; the board keeps the best. False while not signed in or when the record
    // could not be written.
    static bool ReportScore(std::string_view leaderboard, std::int64_t score);
    // The best score reported to the board, if any.
    static std::optional<std::int64_t> BestScore(std::string_view leaderboard);

    // Screens: each calls its presenter when one is installed.
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
    static void SetAchievementsPresenter(std::function<void()> presenter);
    static void SetLeaderboardPresenter(std::function<void()> presenter);

    // Listeners of a successful sign-in; the returned id removes one.
    static int AddSignInListener(std::function<void()> listener);
    static void RemoveSignInListener(int id);
    static void SetUnlockListener(std::function<void(std::string_view name)> listener);

    static std::filesystem::path FilePath();
    // Signed out, record forgotten (read again on next use), no presenters or listeners.
    static void ResetForTests();
};

}  // namespace pw
