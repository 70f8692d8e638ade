#pragma once
// The balance simulator: plays the real game scene headless (the same physics, spawning,
// grinding and buying as a player's game) for a span of game time, with an automatic player
// (SimulationStrategy), and writes what a designer asks first into an output folder:
//
//   timeline.csv   one row a game minute (calibrated runs of more than three days: 5000 rows
//                  in all): time, wallet, income, bodies, elements, levels
//   unlocks.csv    the game time each element was unlocked as material and as teeth
//   summary.txt    time to the 5th/10th/20th/54th element, the longest wait between two
//                  purchases, the share of play time with nothing affordable, final figures
//   summary.json   the same figures for tools (the --jobs summary reads them)
//   stages.txt     the run cut at each new material: duration, elements ground, median income
//                  and the share of it that tooth damage (not the field's throughput) limited
//   timeline.png   cash, income and gems (log scale), elements unlocked, bodies in the field
//   unlocks.png    unlock time per element, both roles (log scale)
//   run.txt        real time taken and speed against real time (differs between runs)
//   data/          the game's data folder during the run (the save, the cash history)
//
// Everything but run.txt is the same for the same seed, strategy, time and starting save.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "simulation/SimulationStrategy.h"

namespace sim {

struct SimulationOptions {
    Strategy strategy = Strategy::Balanced;
    double gameSeconds = 24 * 3600.0;
    std::uint64_t seed = 1;
    std::filesystem::path out = "simulation";
    // A data folder holding a save to start from (its save-key beside it, or in the
    // player's config folder); empty: a new game.
    std::filesystem::path fromDataDir;
    // idle: hours between the starts of two one-minute sessions. The offline reminder brings
    // the player back after 24 hours at the latest.
    double idleHours = 8.0;
    double decisionSeconds = 1.0;  // game seconds between two looks at the shop
    // Calibrated play: real physics only for a calibration window at each new state of the
    // field (a new material or teeth selected, purchases that move the estimated pieces a second
    // by a fifth, and at least every six game hours, a tenth of the time played early on, while
    // purchases change the field), measuring the field's cash, gems and pieces a second; in
    // between, time advances by the formulas at the measured rates, as offline earnings do. A
    // state measured before is not measured again; purchases that only change what a piece pays
    // (cash value, material value, furnaces) need no window. The overdrive's thirty seconds are
    // played on physics once for a field and paid by the formulas at the multiple measured.
    bool calibrated = false;
    // Measured part of a window at most (game seconds); it stops sooner once the income is
    // steady, after 12 s at the earliest.
    double calibrationSeconds = 30.0;
    // The formulas take over only while the next purchase is further off than this (0: always
    // between windows); a larger figure plays the part of the game where the player buys every
    // few seconds (most of the first hours) on physics.
    double formulaFromWaitSeconds = 0.0;
    // Game seconds between two rows of the timeline (0: a minute; a calibrated run longer than
    // three days is cut into 5000 rows). Rows only record: the spacing never changes play.
    double rowSeconds = 0.0;
};

// Progress while running: game seconds done of the total, real seconds taken.
using ProgressFn = std::function<void(double gameSeconds, double totalSeconds, double realSeconds)>;

// One named figure of a summary. `seconds` figures are durations (NaN: not reached).
struct SummaryFigure {
    std::string name;
    double value = 0;
    enum class Kind { Seconds, Share, Amount, Count } kind = Kind::Amount;
};

struct SimulationResult {
    bool ok = false;
    std::string error;
    std::vector<SummaryFigure> figures;
    double realSeconds = 0;
};

// Runs one simulation. Stops early (keeping what was written) when `stop` returns true.
SimulationResult RunSimulation(const SimulationOptions& options, const ProgressFn& progress = {},
                               const std::function<bool()>& stop = {});

// The columns of timeline.csv, in order, with their units in the names.
const std::vector<std::string>& TimelineColumns();

// "1 h 05 min", "3 d 2 h", "not reached".
std::string FormatGameTime(double seconds);
// summary.txt's text for a set of figures.
std::string SummaryText(const std::string& heading, const std::vector<SummaryFigure>& figures);

// The figures of several runs: median and spread (lowest to highest) of each, written as
// summary.txt of the --jobs folder. Runs that did not reach a figure count as not reached.
std::string SummaryAcrossRuns(const std::string& heading,
                              const std::vector<std::vector<SummaryFigure>>& runs);
// Reads the figures of a summary.json; false when it cannot.
bool ReadSummaryJson(const std::filesystem::path& path, std::vector<SummaryFigure>& out, std::string* error);

}  // namespace sim
