#pragma once
// The offline side of GeneralUpgradeController: what the grinders would have produced while the
// player was away (blocks of the selected material at the current tooth damage without the overdrive
// factor, their cash, and the gems of the offline-gems upgrade) over at most one day, and the gems
// that upgrade pays per hour while the game runs. Static; Install() plugs it into
// GeneralUpgradeController's hooks.
//
// The away time is the difference of two instants (the save's LastTimePlayed and the game clock),
// so a change of time zone or daylight-saving time neither pays nor takes an hour. A clock set back
// gives a negative difference, which counts as zero. Each absence is paid once: the payment moves
// LastTimePlayed to the moment of payment (never backwards) and writes the save at once, so neither
// a second call nor a crash before the next autosave pays the same time again.
#include <chrono>

#include "balance/ElementType.h"

namespace pw {
class Transform;
}  // namespace pw

namespace game {

// What the last payment of this run paid; the welcome-back panel shows it.
struct OfflinePayment {
    double awaySeconds = 0.0;  // uncapped, never negative
    bool capped = false;       // the away time exceeded the one-day cap
    double blocks = 0.0;
    double cash = 0.0;
    double gems = 0.0;
    ElementType element = ElementType::Graphite;  // the material the blocks were counted for
};

class OfflineEarnings {
public:
    OfflineEarnings() = delete;

    static constexpr double kMaxOfflineSeconds = 86400.0;  // one day
    static constexpr double kMaxBlocksPerSecond = 200.0;
    static constexpr double kPanelAfterSeconds = 120.0;  // shorter absences pay without the panel

    // Wires GeneralUpgradeController's offline hooks to the operations below; `panelParent` is where
    // the welcome-back panel goes when the game controller has no safe area (tests, tools).
    static void Install(pw::Transform* panelParent = nullptr);
    static void Uninstall();

    // Game clock minus LastTimePlayed, zero when that is negative.
    static std::chrono::duration<double> GetOfflineTime();
    static double GetOfflineMaterialsEarnings();  // min(T x 200, T / seconds per block), T capped at a day
    static double GetOfflineCashEarnings();
    static double GetOfflineGems();  // gems per hour x hours, to two decimals, halves away from zero
    static double GetFullDayOfflineEarnings();     // blocks in 86400 s, without the per-second cap
    static double GetFullDayOfflineGemEarnings();  // gems per hour x 24

    // Pays gems, cash and the blocks as collected material, then moves LastTimePlayed to now and
    // saves. Nothing is paid (and nothing saved) for an away time of zero.
    static void AddOfflineEarnings();
    // Shortens the overdrive cooldown by the whole away time, pays, and shows the welcome-back panel
    // when the player was away more than two minutes.
    static void ShowOfflinePrefab();
    // Passive gem income while playing: gems per hour / 3600 x deltaTime.
    static void Update(float deltaTime);

    static const OfflinePayment& LastPayment();

    // Blocks, cash and gems for an away time of `seconds` at the current levels (no cap on the time
    // beyond the day). Exposed for the figures above and the tests.
    static double MaterialsFor(double seconds);
    static double GemsFor(double seconds);
};

}  // namespace game
