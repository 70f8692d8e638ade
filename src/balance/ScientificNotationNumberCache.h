#pragma once

#include <cstddef>
#include <string>

namespace game {

// Texts for amounts in scientific notation, used when the player has chosen it in the settings: below
// 1000 the number with at most two decimals ("12.5"), from 1000 on a mantissa with at most two
// decimals and a two-digit exponent ("1.23E04", "1E03").
//
// Keeps the texts of the last several thousand numbers, keyed like NumberCache (exact number below
// 1000, five significant digits from 1000 on), in its own fixed table and its own shared buffer: a
// number kept costs one lookup, and no call makes a heap allocation. The returned buffer is valid only until
// the next call of this class. Main thread only.
class ScientificNotationNumberCache {
public:
    static constexpr std::size_t kInitialBufferCapacity = 30;
    static constexpr const char* scientificNumberFormat = "{0:#.##E00}";

    ScientificNotationNumberCache() = delete;

    static const std::string& GetScientificNumberFormatStringBuilder(double number);
    static const std::string& GetScientificNumberFormatStringBuilder(int number);
    static const std::string& GetScientificNumberFormatStringBuilder(float number);

    // The same text as a new string.
    static std::string GetScientificFormat(double number);
    static std::string GetScientificNumberFormat(int number);
    static std::string GetScientificNumberFormat(float number);

    static double TruncateToSignificantDigits(double d, int digits);

    // Number of texts kept (diagnostics and tests).
    static std::size_t CachedTextCount();
};

}  // namespace game
