#pragma once
// Counts heap calls made by this process. The benchmark executable defines the C allocator's
// entry points itself (BenchMain.cpp) and passes them on to the C library, so every malloc,
// calloc, realloc, aligned allocation and operator new (which calls malloc) is counted,
// whether it comes from the game's code or from a library it calls (SDL, the font and image
// libraries, Box2D, the C++ library). free is not counted. Report with
// state.counters["allocs/frame"].
#include <atomic>
#include <cstdint>

namespace bench {
extern std::atomic<std::uint64_t> gAllocations;
inline std::uint64_t Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace bench
