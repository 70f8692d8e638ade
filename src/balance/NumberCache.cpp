#include "balance/NumberCache.h"

#include <cmath>
#include <string>

#include "balance/NumberCacheTable.h"
#include "balance/NumberPatterns.h"
#include "balance/ScientificNotationNumberCache.h"
#include "persistence/SaveGameController.h"

namespace game {
namespace {

// The magnitude suffixes, each threshold 1000 times the one before. "sd" and "Sd" are distinct.
constexpr std::array<NumberAbbrev, NumberCache::kSuffixCount> kNumberFormats = {{
    {1e3, "K"},   {1e6, "M"},   {1e9, "B"},   {1e12, "T"},  {1e15, "Qa"}, {1e18, "Qi"}, {1e21, "Sx"},
    {1e24, "Sp"}, {1e27, "Oc"}, {1e30, "No"}, {1e33, "De"}, {1e36, "Un"}, {1e39, "Du"}, {1e42, "Tr"},
    {1e45, "Qu"}, {1e48, "Qd"}, {1e51, "sd"}, {1e54, "Sd"}, {1e57, "Od"}, {1e60, "Nd"}, {1e63, "V"},
}};

struct State {
    NumberCacheTable texts;
    std::string builder;

    State() { builder.reserve(NumberCache::kInitialBufferCapacity); }
};

State& Cache() {
    static State state;
    return state;
}

bool ScientificNotationOn() {
    return SaveGameController::GetSaveFile() != nullptr && SaveGameController::GetUseScientificNotation();
}

}  // namespace

const std::string& NumberCache::GetTwoDecimalNumberFormatStringBuilder(double number,
                                                                       bool scientificNotation) {
    if (scientificNotation)
        return ScientificNotationNumberCache::GetScientificNumberFormatStringBuilder(number);
    return SuffixForm(number);
}

const std::string& NumberCache::GetTwoDecimalNumberFormatStringBuilder(double number) {
    return GetTwoDecimalNumberFormatStringBuilder(number, ScientificNotationOn());
}

const std::string& NumberCache::GetTwoDecimalNumberFormatStringBuilder(float number) {
    return GetTwoDecimalNumberFormatStringBuilder(static_cast<double>(number));
}

const std::string& NumberCache::GetTwoDecimalNumberFormatStringBuilder(int number) {
    return GetTwoDecimalNumberFormatStringBuilder(static_cast<double>(number));
}

std::string NumberCache::GetTwoDecimalNumberFormat(double number) {
    return GetTwoDecimalNumberFormatStringBuilder(number);
}
std::string NumberCache::GetTwoDecimalNumberFormat(float number) {
    return GetTwoDecimalNumberFormatStringBuilder(number);
}
std::string NumberCache::GetTwoDecimalNumberFormat(int number) {
    return GetTwoDecimalNumberFormatStringBuilder(number);
}

double NumberCache::TruncateToSignificantDigits(double d, int digits) {
    return NumberPatterns::TruncateToSignificantDigits(d, digits);
}

const std::array<NumberAbbrev, NumberCache::kSuffixCount>& NumberCache::NumberFormats() {
    return kNumberFormats;
}

std::size_t NumberCache::CachedTextCount() {
    return Cache().texts.size();
}

const std::string& NumberCache::SuffixForm(double number) {
    State& state = Cache();
    std::string& builder = state.builder;
    builder.clear();

    // NaN never equals itself and would add a new entry on every call; no digits to cache anyway.
    if (NumberPatterns::AppendNonFinite(builder, number)) return builder;

    if (number < 1000.0) {
        if (state.texts.Find(number, builder)) return builder;
        NumberPatterns::AppendTwoDecimals(builder, number);
        state.texts.Insert(number, builder);
        return builder;
    }

    const double rounded = TruncateToSignificantDigits(number, kSharedSignificantDigits);
    if (state.texts.Find(rounded, builder)) return builder;

    const NumberAbbrev* suffix = nullptr;
    for (auto it = kNumberFormats.rbegin(); it != kNumberFormats.rend(); ++it) {
        if (it->number <= rounded) {
            suffix = &*it;
            break;
        }
    }
    if (suffix == nullptr) {
        // Unreachable with a first threshold of 1000; kept so a changed table cannot produce no text.
        NumberPatterns::AppendTwoDecimals(builder, number);
        return builder;
    }
    NumberPatterns::AppendWithSuffix(builder, number, *suffix);
    state.texts.Insert(rounded, builder);
    return builder;
}

}  // namespace game
