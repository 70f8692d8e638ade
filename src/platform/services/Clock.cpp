/*
 * Derives the time from two process-wide values: a frozen instant, which wins outright when set,
 * or else an offset added to the system clock.
 */
#include "platform/services/Clock.h"

namespace pw {
namespace {

std::chrono::duration<double> offset{0.0};
std::optional<Clock::TimePoint> frozen;

}  // namespace

Clock::TimePoint Clock::Now() {
    if (frozen) return *frozen;
    // The offset is fractional seconds, so it is cast to the clock's own tick type.
    return std::chrono::system_clock::now() +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(offset);
}

void Clock::SetOffset(std::chrono::duration<double> value) {
    offset = value;
}

std::chrono::duration<double> Clock::Offset() {
    return offset;
}

void Clock::Freeze(TimePoint at) {
    frozen = at;
}

void Clock::Unfreeze() {
    frozen.reset();
}

void Clock::ResetForTests() {
    offset = std::chrono::duration<double>{0.0};
    frozen.reset();
}

}  // namespace pw
