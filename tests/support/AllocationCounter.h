#pragma once
// Counts heap allocations made through operator new between Start and Stop. The replacement
// operators live in their own file, so they are never inlined into a caller.

namespace game::testing {

void StartCountingAllocations();
// Allocations since the matching Start.
long StopCountingAllocations();

}  // namespace game::testing
