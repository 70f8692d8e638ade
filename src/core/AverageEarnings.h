#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// A window of the last n one-second totals (cash or damage) and their average. Slots not yet
// written do not count towards the average, so in the first n seconds it is the average over the
// seconds recorded so far.
class AverageEarnings {
public:
    // n slots, all empty. The write position is kept (a new object starts at slot 0); a window
    // shorter than it wraps on the next entry. n < 0 counts as 0.
    void SetupEarnings(std::int32_t earningsTimeFrameInSeconds);
    // Writes the entry at the write position, wrapping to the first slot after the last, so the
    // oldest entry is overwritten first. Ignored while the window has no slots (before setup).
    void AddEntry(double entry);
    // Sum of the filled slots over their number; 0 when the sum is 0 (including no entries).
    double GetAverage();

    std::int32_t TotalEntries() const { return totalEntries; }
    double CurrentTotal() const { return currentTotal; }

private:
    std::vector<std::optional<double>> earningsRecord;
    std::int32_t totalEntries = 0;
    std::int32_t currentEntry = 0;
    double currentTotal = 0;
};

}  // namespace game
