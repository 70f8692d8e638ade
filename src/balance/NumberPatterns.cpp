/*
 * Turns a number into decimal digits, rounds those, and appends the text. Non-finite values are
 * handled before any digits are taken, and the rounding rule differs between the patterns.
 */
#include "balance/NumberPatterns.h"

#include <cmath>

#include "balance/DecimalDigits.h"

namespace game::NumberPatterns {

bool AppendNonFinite(std::string& out, double number) {
    if (std::isnan(number)) {
        out.append(kNaNText);
        return true;
    }
    if (std::isinf(number)) {
        out.append(number > 0 ? kInfinityText : kNegativeInfinityText);
        return true;
    }
    return false;
}

void AppendTwoDecimals(std::string& out, double number) {
    if (AppendNonFinite(out, number)) return;
    DecimalDigits digits = DecimalDigits::FromDouble(number);
    digits.RoundToDecimalPlaces(2, DecimalRounding::HalfAwayFromZero);
    digits.AppendFixed(out);
}

void AppendWithSuffix(std::string& out, double number, const NumberAbbrev& suffix) {
    const double quotient = number / suffix.number;
    // Testing the quotient also covers a non-finite number, and returning here leaves the suffix
    // off.
    if (AppendNonFinite(out, quotient)) return;
    DecimalDigits digits = DecimalDigits::FromDouble(quotient);
    // A tie goes to the even digit: 1125 with K is 1.125 and becomes "1.12K", while
    // AppendTwoDecimals would round the same tie up.
    digits.RoundToDecimalPlaces(2, DecimalRounding::HalfToEven);
    digits.AppendFixed(out);
    out.append(suffix.abbrev);
}

void AppendScientific(std::string& out, double number) {
    if (AppendNonFinite(out, number)) return;
    DecimalDigits digits = DecimalDigits::FromDouble(number);
    // Three significant digits are one before the point plus the two decimals requested below.
    digits.RoundToSignificantDigits(3, DecimalRounding::HalfAwayFromZero);
    digits.AppendScientific(out, 2);
}

double TruncateToSignificantDigits(double d, int digits) {
    if (d == 0.0 || !std::isfinite(d)) return d;
    if (digits <= 0) return 0.0;
    // Up to 15 digits the cut works on the number as it is read; beyond that on its exact expansion.
    const int precision = digits <= DecimalDigits::kReadingPrecision ? DecimalDigits::kReadingPrecision
                                                                     : DecimalDigits::kMaxDigits;
    DecimalDigits decimal = DecimalDigits::FromDouble(d, precision);
    // Cutting cannot carry: 999999 at five digits gives 999990, not 1000000.
    decimal.RoundToSignificantDigits(digits, DecimalRounding::TowardZero);
    return decimal.ToDouble();
}

}  // namespace game::NumberPatterns
