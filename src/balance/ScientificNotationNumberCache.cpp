#include "balance/ScientificNotationNumberCache.h"

#include <string>

#include "balance/NumberCache.h"
#include "balance/NumberCacheTable.h"
#include "balance/NumberPatterns.h"

namespace game {
namespace {

struct State {
    NumberCacheTable texts;
    std::string builder;

    State() { builder.reserve(ScientificNotationNumberCache::kInitialBufferCapacity); }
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
        if (state.texts.Find(number, builder)) return builder;
        NumberPatterns::AppendTwoDecimals(builder, number);
        state.texts.Insert(number, builder);
        return builder;
    }

    const double rounded = TruncateToSignificantDigits(number, NumberCache::kSharedSignificantDigits);
    if (state.texts.Find(rounded, builder)) return builder;
    NumberPatterns::AppendScientific(builder, number);
    state.texts.Insert(rounded, builder);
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
    return Cache().texts.size();
}

}  // namespace game
