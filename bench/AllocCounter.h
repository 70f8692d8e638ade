#pragma once
// Counts heap allocations made by this process: the benchmark executable replaces the
// global operator new (BenchMain.cpp), so any benchmark can assert that a steady-state
// frame allocates nothing. Report with state.counters["allocs/frame"].
#include <atomic>
#include <cstdint>

namespace bench {
extern std::atomic<std::uint64_t> gAllocations;
inline std::uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bench
