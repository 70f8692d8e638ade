#pragma once

#include <string>

#include "balance/NumberAbbrev.h"

namespace game {

// The text patterns behind NumberCache and ScientificNotationNumberCache. Each appends to `out` and
// never clears it. Digits are taken from the number written with 15 significant digits, so the text is
// what a person reading the decimal number expects; the decimal point is always '.'.
namespace NumberPatterns {

// Texts for values that have no digits. Kept out of the caches: a NaN key would never match itself.
inline constexpr const char* kNaNText = "NaN";
inline constexpr const char* kInfinityText = "Infinity";
inline constexpr const char* kNegativeInfinityText = "-Infinity";

// Appends the text of a NaN or an infinity; false (and nothing appended) for a finite number.
bool AppendNonFinite(std::string& out, double number);

// "0.##": at least one whole digit, at most two decimals rounded half away from zero, no trailing
// zeros. 0.125 -> "0.13", 999.999 -> "1000", -250 -> "-250".
void AppendTwoDecimals(std::string& out, double number);

// Suffix form: number / suffix.number to two decimals, halves to the even neighbour, shortest form,
// then the suffix. (1097410, M) -> "1.1M".
void AppendWithSuffix(std::string& out, double number, const NumberAbbrev& suffix);

// "#.##E00": one digit before the point, at most two decimals rounded half away from zero, 'E', a
// '-' for negative exponents, at least two exponent digits. 12340 -> "1.23E04", 1000 -> "1E03".
void AppendScientific(std::string& out, double number);

// d cut to `digits` significant digits towards zero, working on the decimal digits the number is read
// as (15 significant digits), so a power of ten stays itself: 1097410 -> 1097400 for 5 digits. 0 stays
// 0; digits <= 0 gives 0; NaN and infinities come back unchanged.
double TruncateToSignificantDigits(double d, int digits);

}  // namespace NumberPatterns
}  // namespace game
