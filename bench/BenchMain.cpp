// Entry point of the benchmark executable, and the allocation counter behind
// AllocCounter.h.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "AllocCounter.h"
#include "platform/services/Log.h"

// GCC pairs the malloc inside the replacement new with the free inside the replacement
// delete once both are inlined into a caller and calls them mismatched; they match here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
std::atomic<std::uint64_t> gAllocations{0};
}

void* operator new(std::size_t size) {
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    pw::Log::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
