#pragma once
// The game's "now". It is the system clock plus an offset that the setting clockOffsetSeconds
// (config file or --clock-offset) gives, so a run can pretend to start later or earlier without
// touching the machine's clock. Tests may also freeze it at one instant. Main thread only.
#include <chrono>
#include <optional>

namespace pw {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    Clock() = delete;

    // System time plus the offset, or the frozen instant.
    static TimePoint Now();

    static void SetOffset(std::chrono::duration<double> offset);
    static std::chrono::duration<double> Offset();
    // Every later Now() returns `at` until Unfreeze(); for tests.
    static void Freeze(TimePoint at);
    static void Unfreeze();
    // No offset, not frozen.
    static void ResetForTests();
};

}  // namespace pw
