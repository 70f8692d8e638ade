#include "balance/ScientificNotationNumberCache.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "balance/NumberCache.h"
#include "balance/GrowOnlyArena.h"
#include "balance/NumberPatterns.h"

namespace game {
namespace {

// About a thousand texts (the initial bucket count) fit in the first block. Texts are short
// enough for std::string's inline buffer, so a node is the whole cost of one.
constexpr std::size_t kArenaFirstBlockBytes = 96 * 1024;

struct State {
    // Texts are never dropped, so the map's nodes and buckets come from an arena that grows in
    // doubling blocks: new numbers cost a heap call only when a block fills (about twenty for
    // a million texts) instead of one each, which keeps a steady frame free of heap calls.
    GrowOnlyArena arena{kArenaFirstBlockBytes};
    std::unordered_map<double, std::string, std::hash<double>, std::equal_to<double>,
                       GrowOnlyAllocator<std::pair<const double, std::string>>>
        numberCache{0, std::hash<double>{}, std::equal_to<double>{},
                    GrowOnlyAllocator<std::pair<const double, std::string>>(&arena)};
    std::string builder;

    State() {
        numberCache.reserve(ScientificNotationNumberCache::kInitialCacheCapacity);
        builder.reserve(ScientificNotationNumberCache::kInitialBufferCapacity);
    }
};

State& Cache() {
    static State state;
    return state;
}

}  // namespace

const std::string& ScientificNotationNumberCache::GetScientificNumberFormatStringBuilder(double number) {
    State& state = Cache();
    std::string& builder = state.builder;
    builder.clear();

    if (NumberPatterns::AppendNonFinite(builder, number)) return builder;

    if (number < 1000.0) {
        if (const auto found = state.numberCache.find(number); found != state.numberCache.end()) {
            builder.append(found->second);
            return builder;
        }
        NumberPatterns::AppendTwoDecimals(builder, number);
        state.numberCache.emplace(number, builder);
        return builder;
    }

    const double rounded = TruncateToSignificantDigits(number, NumberCache::kSharedSignificantDigits);
    if (const auto found = state.numberCache.find(rounded); found != state.numberCache.end()) {
        builder.append(found->second);
        return builder;
    }
    NumberPatterns::AppendScientific(builder, number);
    state.numberCache.emplace(rounded, builder);
    return builder;
}

const std::string& ScientificNotationNumberCache::GetScientificNumberFormatStringBuilder(int number) {
    return GetScientificNumberFormatStringBuilder(static_cast<double>(number));
}

const std::string& ScientificNotationNumberCache::GetScientificNumberFormatStringBuilder(float number) {
    return GetScientificNumberFormatStringBuilder(static_cast<double>(number));
}

std::string ScientificNotationNumberCache::GetScientificFormat(double number) {
    return GetScientificNumberFormatStringBuilder(number);
}
std::string ScientificNotationNumberCache::GetScientificNumberFormat(int number) {
    return GetScientificNumberFormatStringBuilder(number);
}
std::string ScientificNotationNumberCache::GetScientificNumberFormat(float number) {
    return GetScientificNumberFormatStringBuilder(number);
}

double ScientificNotationNumberCache::TruncateToSignificantDigits(double d, int digits) {
    return NumberPatterns::TruncateToSignificantDigits(d, digits);
}

std::size_t ScientificNotationNumberCache::CachedTextCount() {
    return Cache().numberCache.size();
}

}  // namespace game
