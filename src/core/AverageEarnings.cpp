#include "core/AverageEarnings.h"

namespace game {

void AverageEarnings::SetupEarnings(std::int32_t earningsTimeFrameInSeconds) {
    totalEntries = earningsTimeFrameInSeconds > 0 ? earningsTimeFrameInSeconds : 0;
    earningsRecord.assign(static_cast<std::size_t>(totalEntries), std::nullopt);
}

void AverageEarnings::AddEntry(double entry) {
    if (totalEntries <= 0) return;
    if (currentEntry >= totalEntries || currentEntry < 0) currentEntry = 0;
    earningsRecord[static_cast<std::size_t>(currentEntry)] = entry;
    ++currentEntry;
}

double AverageEarnings::GetAverage() {
    double sum = 0;
    int filled = 0;
    for (const auto& slot : earningsRecord) {
        if (!slot) continue;
        sum += *slot;
        ++filled;
    }
    currentTotal = sum;
    if (sum == 0) return 0;
    return sum / filled;
}

}  // namespace game
