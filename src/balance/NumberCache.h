#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "balance/NumberAbbrev.h"

namespace game {

// Short texts for amounts: below 1000 the number with at most two decimals ("0.5", "-250"), from
// 1000 on a magnitude suffix ("1.5K", "12.34Qa", "1000V" past the last suffix). When the player has
// chosen scientific notation, every call is handed to ScientificNotationNumberCache instead.
//
// The texts of the last several thousand numbers are kept (NumberCacheTable: a fixed table, the least
// recently shown go), keyed by the exact number below 1000 and by the number cut to five significant
// digits from 1000 on, so numbers sharing those five digits share the text of the first one formatted
// while it is kept. A number kept costs one lookup and one copy into the shared buffer; no call makes a
// heap allocation, and the memory kept does not grow however long the game runs. The returned buffer is
// shared by every call and valid only until the next call of this class (or of ScientificNotationNumberCache
// when scientific notation is on): display or copy it at once. Main thread only.
class NumberCache {
public:
    static constexpr std::size_t kSuffixCount = 21;
    static constexpr std::size_t kInitialBufferCapacity = 30;
    static constexpr int kSharedSignificantDigits = 5;

    NumberCache() = delete;

    // The text in the given form: scientific notation when `scientificNotation`, else the suffix form.
    static const std::string& GetTwoDecimalNumberFormatStringBuilder(double number, bool scientificNotation);
    // The form the player has chosen, the setting read from the live record (off without one).
    static const std::string& GetTwoDecimalNumberFormatStringBuilder(double number);
    static const std::string& GetTwoDecimalNumberFormatStringBuilder(float number);
    static const std::string& GetTwoDecimalNumberFormatStringBuilder(int number);

    // The same text as a new string.
    static std::string GetTwoDecimalNumberFormat(double number);
    static std::string GetTwoDecimalNumberFormat(float number);
    static std::string GetTwoDecimalNumberFormat(int number);

    // d cut towards zero to `digits` significant digits: 1097410 -> 1097400 for 5 digits.
    static double TruncateToSignificantDigits(double d, int digits);

    // The suffixes in ascending order of threshold, "K" (10^3) to "V" (10^63).
    static const std::array<NumberAbbrev, kSuffixCount>& NumberFormats();

    // Number of texts kept (diagnostics and tests); at most NumberCacheTable::kCapacity.
    static std::size_t CachedTextCount();

private:
    static const std::string& SuffixForm(double number);
};

}  // namespace game
