// Number texts: the plain two-decimal pattern, the suffix form, the scientific form, the
// significant-digit cut and the caches. Each test uses numbers of its own, because the caches live for
// the whole process and numbers sharing five significant digits share the first text formatted.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "balance/DecimalDigits.h"
#include "balance/NumberCache.h"
#include "balance/NumberCacheTable.h"
#include "balance/NumberPatterns.h"
#include "balance/ScientificNotationNumberCache.h"
#include "persistence/SaveGameController.h"
#include "support/AllocationCounter.h"

namespace game {
namespace {

std::string Plain(double number) {
    std::string out;
    NumberPatterns::AppendTwoDecimals(out, number);
    return out;
}

std::string Scientific(double number) {
    std::string out;
    NumberPatterns::AppendScientific(out, number);
    return out;
}

struct TextCase {
    double number;
    const char* text;
};

TEST(NumberPatterns, TwoDecimalPatternRoundsTheDecimalNumberHalfAwayFromZero) {
    const TextCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {12.3, "12.3"},
        {0.125, "0.13"},  // stored as 0.125 exactly: a true half, away from zero
        {1.005, "1.01"},  // stored as 1.00499999999999989...; read as 1.005
        {2.675, "2.68"},
        {0.285, "0.29"},
        {0.124999, "0.12"},
        {0.005, "0.01"},
        {0.0049, "0"},
        {1e-300, "0"},
        {-0.001, "0"},  // no "-0"
        {-0.005, "-0.01"},
        {-0.125, "-0.13"},
        {-250, "-250"},
        {-1234.567, "-1234.57"},
        {999.99, "999.99"},
        {999.995, "1000"},
        {999.999, "1000"},
        {9.999, "10"},
        {static_cast<double>(0.1f), "0.1"},  // a float widened: 0.100000001490116...
        {-1e20, "-100000000000000000000"},
        {-123456789012345678.0, "-123456789012346000"},  // digits past the 15th are not invented
    };
    for (const TextCase& c : cases) EXPECT_EQ(Plain(c.number), c.text) << c.number;
}

TEST(NumberPatterns, ScientificPatternUsesOneWholeDigitTwoDecimalsAndTwoExponentDigits) {
    const TextCase cases[] = {
        {12340, "1.23E04"},   {1000, "1E03"},
        {1500, "1.5E03"},     {12350, "1.24E04"},  // half away from zero
        {99950, "1E05"},                           // the carry moves the exponent
        {1097410, "1.1E06"},  {1.5e100, "1.5E100"},
        {-12340, "-1.23E04"}, {0.00123, "1.23E-03"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(Scientific(c.number), c.text) << c.number;
}

TEST(NumberPatterns, TruncatesToSignificantDigitsOfTheDecimalNumber) {
    struct Case {
        double d;
        int digits;
        double expected;
    };
    const Case cases[] = {
        {0, 5, 0},
        {1097410, 5, 1097400},
        {-1097410, 5, -1097400},
        {999999, 5, 999990},
        {12345.9, 5, 12345},
        {1e24, 5, 1e24},  // 1e24 is stored just below 10^24; it still reads as 1e24
        {1e66, 5, 1e66},
        {0.000123456, 3, 0.000123},
        {123, 0, 0},
        {123.456, 17, 123.456},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberCache::TruncateToSignificantDigits(c.d, c.digits), c.expected)
            << c.d << " " << c.digits;
        EXPECT_EQ(ScientificNotationNumberCache::TruncateToSignificantDigits(c.d, c.digits), c.expected);
    }
    EXPECT_TRUE(std::isnan(NumberCache::TruncateToSignificantDigits(std::nan(""), 5)));
    EXPECT_EQ(NumberCache::TruncateToSignificantDigits(INFINITY, 5), INFINITY);
}

TEST(DecimalDigits, HalfToEvenLooksAtTheWholeDroppedTail) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.125, "0.12"}, {0.135, "0.14"}, {0.1251, "0.13"}, {0.005, "0"}, {0.015, "0.02"}, {9.995, "10"},
    };
    for (const Case& c : cases) {
        DecimalDigits digits = DecimalDigits::FromDouble(c.value);
        digits.RoundToDecimalPlaces(2, DecimalRounding::HalfToEven);
        std::string out;
        digits.AppendFixed(out);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

// ---- NumberCache, scientific notation off (no record loaded) ----

TEST(NumberCache, SuffixFormAtTheLimitsOfEverySuffix) {
    ASSERT_EQ(SaveGameController::GetSaveFile(), nullptr);
    const auto& suffixes = NumberCache::NumberFormats();
    ASSERT_EQ(suffixes.size(), 21u);
    EXPECT_EQ(suffixes.front().abbrev, "K");
    EXPECT_EQ(suffixes.back().abbrev, "V");
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        const double threshold = std::pow(10.0, 3.0 * static_cast<double>(i + 1));
        const std::string suffix(suffixes[i].abbrev);
        EXPECT_EQ(suffixes[i].number, threshold) << suffix;
        EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(threshold), "1" + suffix);
        EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(threshold * 999.99), "999.99" + suffix);
        EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(threshold * 4.5), "4.5" + suffix);
    }
}

TEST(NumberCache, SuffixFormCases) {
    const TextCase cases[] = {
        {1000, "1K"},
        {1500, "1.5K"},
        {12000, "12K"},
        {12350, "12.35K"},
        {1097410, "1.1M"},
        {1e15, "1Qa"},
        {1e51, "1sd"},
        {5e54, "5Sd"},
        {2e63, "2V"},
        {1e66, "1000V"},  // past the last suffix
        {987654321e60, "987654.32V"},
        {0, "0"},
        {0.5, "0.5"},
        {999.999, "1000"},  // still the plain pattern below 1000
        {-250, "-250"},
        {-5e9, "-5000000000"},  // every negative number takes the plain pattern
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(c.number), c.text) << c.number;
}

TEST(NumberCache, FloatAndIntOverloadsFormatTheWidenedNumber) {
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(2500.0f), "2.5K");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(0.35f), "0.35");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(7), "7");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(3000000), "3M");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(INT_MIN), "-2147483648");
}

// The form as an argument: no record needed (the one-argument names read the player's setting).
TEST(NumberCache, TheFormArgumentChoosesScientificOrSuffixForm) {
    const struct {
        double number;
        const char* scientific;
        const char* suffix;
    } cases[] = {{23450.0, "2.35E04", "23.45K"}, {12.5, "12.5", "12.5"}, {7100, "7.1E03", "7.1K"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormatStringBuilder(c.number, true), c.scientific)
            << c.number;
        EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormatStringBuilder(c.number, false), c.suffix) << c.number;
    }
}

TEST(NumberCache, NumbersSharingFiveDigitsShowTheFirstOnesText) {
    // 12.345 is a tie at two decimals and goes to the even neighbour; 12.3459 would round up.
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(12345.0), "12.34K");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(12345.9), "12.34K");
    // Below 1000 every exact number has its own text.
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(456.781), "456.78");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(456.789), "456.79");
}

TEST(NumberCache, ValuesWithoutDigitsAreNamedAndNotCached) {
    const std::size_t before = NumberCache::CachedTextCount();
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(std::nan("")), "NaN");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(std::nan("")), "NaN");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(ScientificNotationNumberCache::GetScientificFormat(std::nan("")), "NaN");
    EXPECT_EQ(NumberCache::CachedTextCount(), before);
}

TEST(NumberCache, ASeenNumberReusesTheSharedBufferAndAddsNoEntry) {
    for (double number : {31.25, 4.2e7}) {
        const std::string& first = NumberCache::GetTwoDecimalNumberFormatStringBuilder(number);
        const std::string text = first;
        const std::size_t entries = NumberCache::CachedTextCount();
        const std::size_t capacity = first.capacity();
        const std::string& again = NumberCache::GetTwoDecimalNumberFormatStringBuilder(number);
        EXPECT_EQ(&again, &first);
        EXPECT_EQ(again, text);
        EXPECT_EQ(again.capacity(), capacity);
        EXPECT_EQ(NumberCache::CachedTextCount(), entries);
    }
    // One buffer for every number: the previous text is gone after the next call.
    const std::string& a = NumberCache::GetTwoDecimalNumberFormatStringBuilder(17.5);
    const std::string& b = NumberCache::GetTwoDecimalNumberFormatStringBuilder(18.5);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a, "18.5");
}

// A cash counter shows a new number almost every frame, for weeks: new texts make no heap call,
// the table stops at its capacity, and the recent texts stay right while older ones make room.
TEST(NumberCache, NewNumbersForeverMakeNoHeapCallAndStayWithinTheTable) {
    NumberCache::GetTwoDecimalNumberFormatStringBuilder(1.0);  // the table is made on first use
    testing::StartCountingAllocations();
    for (int i = 0; i < 100000; ++i) NumberCache::GetTwoDecimalNumberFormatStringBuilder(500.0 + i * 0.001);
    for (int i = 0; i < 100000; ++i) NumberCache::GetTwoDecimalNumberFormatStringBuilder(1e6 + i * 97.0);
    const long allocations = testing::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_LE(NumberCache::CachedTextCount(), NumberCacheTable::kCapacity);
    EXPECT_GT(NumberCache::CachedTextCount(), NumberCacheTable::kCapacity / 2);
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(500.0 + 99999 * 0.001), "600");
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(500.0 + 7 * 0.001), "500.01");  // formatted again
    EXPECT_EQ(NumberCache::GetTwoDecimalNumberFormat(1e6 + 99999 * 97.0), "10.7M");
}

TEST(ScientificNotationNumberCache, FormsAndCache) {
    const TextCase cases[] = {
        {12340, "1.23E04"}, {1000, "1E03"}, {12.5, "12.5"}, {-250, "-250"}, {1e66, "1E66"}, {0.125, "0.13"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ScientificNotationNumberCache::GetScientificFormat(c.number), c.text) << c.number;
    }
    EXPECT_EQ(ScientificNotationNumberCache::GetScientificNumberFormat(2000), "2E03");
    EXPECT_EQ(ScientificNotationNumberCache::GetScientificNumberFormat(2.5e5f), "2.5E05");

    const std::string& first =
        ScientificNotationNumberCache::GetScientificNumberFormatStringBuilder(6.02214e23);
    const std::size_t entries = ScientificNotationNumberCache::CachedTextCount();
    const std::string& again =
        ScientificNotationNumberCache::GetScientificNumberFormatStringBuilder(6.02214e23);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again, "6.02E23");
    EXPECT_EQ(ScientificNotationNumberCache::CachedTextCount(), entries);
    // Shares five significant digits with the number above: served from the same entry.
    EXPECT_EQ(ScientificNotationNumberCache::GetScientificFormat(6.022149e23), "6.02E23");
    EXPECT_EQ(ScientificNotationNumberCache::CachedTextCount(), entries);
}

}  // namespace
}  // namespace game
