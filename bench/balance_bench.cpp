// Cost of the number texts: a number seen before against one formatted for the first time, for both
// formatters, beside a plain snprintf of the same numbers. The cached benchmarks also count heap
// allocations made inside the timed loop (counter "allocs/call"; it must be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocCounter.h"
#include "balance/NumberCache.h"
#include "balance/ScientificNotationNumberCache.h"

namespace {

// A mix like the one a screen shows: small prices, wallet amounts across the suffixes, negatives.
const std::vector<double>& SampleNumbers() {
    static const std::vector<double> numbers = [] {
        std::vector<double> v;
        for (int i = 0; i < 64; ++i) {
            v.push_back(0.07 * (i + 1));                            // below 1000: exact-number keys
            v.push_back(1234.5678 * std::pow(10.0, (i % 20) * 3));  // every suffix
            if (i % 8 == 0) v.push_back(-12.5 * i);
        }
        return v;
    }();
    return numbers;
}

// Numbers never formatted before: below 1000 from an ever-growing counter, from 1000 on a new
// five-digit prefix each time.
std::uint64_t gNextFresh = 1;
double FreshSmall() {
    return 999.0 * static_cast<double>(gNextFresh++ % 4000000000ull) / 4.0e9;
}
double FreshLarge() {
    const std::uint64_t i = gNextFresh++;
    const double prefix = 10000.0 + static_cast<double>(i % 90000);
    const double exponent = static_cast<double>((i / 90000) % 60);
    return prefix * std::pow(10.0, exponent);
}

template <typename Format>
void RunCached(benchmark::State& state, Format format) {
    const std::vector<double>& numbers = SampleNumbers();
    for (double n : numbers) format(n);  // warm the cache and the shared buffer
    std::size_t i = 0;
    const std::uint64_t allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        const std::string& text = format(numbers[i]);
        benchmark::DoNotOptimize(text.data());
        if (++i == numbers.size()) i = 0;
    }
    const std::uint64_t allocations = bench::Allocations() - allocationsBefore;
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("a cached lookup allocated");
}

// Runs a fixed number of iterations (set at registration) over numbers made before the timed loop.
template <typename Format, typename Fresh>
void RunFirstTime(benchmark::State& state, Format format, Fresh fresh) {
    std::vector<double> numbers(static_cast<std::size_t>(state.max_iterations));
    for (double& n : numbers) n = fresh();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(numbers[i]).data());
        ++i;
    }
}

const std::string& SuffixText(double n) {
    return game::NumberCache::GetTwoDecimalNumberFormatStringBuilder(n);
}
const std::string& ScientificText(double n) {
    return game::ScientificNotationNumberCache::GetScientificNumberFormatStringBuilder(n);
}

void BM_NumberCache_Cached(benchmark::State& state) {
    RunCached(state, SuffixText);
}
void BM_NumberCache_FirstTimeBelow1000(benchmark::State& state) {
    RunFirstTime(state, SuffixText, FreshSmall);
}
void BM_NumberCache_FirstTimeSuffix(benchmark::State& state) {
    RunFirstTime(state, SuffixText, FreshLarge);
}
void BM_Scientific_Cached(benchmark::State& state) {
    RunCached(state, ScientificText);
}
void BM_Scientific_FirstTimeBelow1000(benchmark::State& state) {
    RunFirstTime(state, ScientificText, FreshSmall);
}
void BM_Scientific_FirstTimeExponent(benchmark::State& state) {
    RunFirstTime(state, ScientificText, FreshLarge);
}

// The same numbers through snprintf into a stack buffer, with the nearest printf patterns.
void BM_Snprintf_TwoDecimals(benchmark::State& state) {
    const std::vector<double>& numbers = SampleNumbers();
    char buffer[400];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), "%.2f", numbers[i]));
        benchmark::ClobberMemory();
        if (++i == numbers.size()) i = 0;
    }
}

void BM_Snprintf_Scientific(benchmark::State& state) {
    const std::vector<double>& numbers = SampleNumbers();
    char buffer[64];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), "%.2E", numbers[i]));
        benchmark::ClobberMemory();
        if (++i == numbers.size()) i = 0;
    }
}

}  // namespace

BENCHMARK(BM_NumberCache_Cached);
BENCHMARK(BM_NumberCache_FirstTimeBelow1000)->Iterations(200000);
BENCHMARK(BM_NumberCache_FirstTimeSuffix)->Iterations(200000);
BENCHMARK(BM_Scientific_Cached);
BENCHMARK(BM_Scientific_FirstTimeBelow1000)->Iterations(200000);
BENCHMARK(BM_Scientific_FirstTimeExponent)->Iterations(200000);
BENCHMARK(BM_Snprintf_TwoDecimals);
BENCHMARK(BM_Snprintf_Scientific);
