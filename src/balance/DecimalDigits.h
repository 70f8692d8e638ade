#pragma once

#include <string>

namespace game {

// How a decimal digit string is cut when it has more digits than are kept.
enum class DecimalRounding {
    HalfAwayFromZero,  // 0.125 -> 0.13, 1.005 -> 1.01
    HalfToEven,        // 0.125 -> 0.12, 0.135 -> 0.14
    TowardZero,        // dropped digits are simply cut off
};

// The decimal digits of a finite double the way a person reads the number: it is first written with a
// fixed number of significant digits (15 by default, the precision a double reliably holds), and all
// further rounding works on those decimal digits, never on the binary value. So 1.005, which is stored
// as 1.00499999999999989..., still rounds to 1.01 at two decimals.
//
// Value = (negative ? -1 : 1) * d0.d1d2... * 10^exponent. Locale-independent: the decimal point is
// always '.'. Nothing here allocates except growth of the output string.
class DecimalDigits {
public:
    static constexpr int kReadingPrecision = 15;
    static constexpr int kMaxDigits = 17;

    // `value` must be finite; significantDigits is clamped to 1..17.
    static DecimalDigits FromDouble(double value, int significantDigits = kReadingPrecision);

    bool IsZero() const { return count_ == 0; }
    bool IsNegative() const { return negative_; }
    int Exponent() const { return exponent_; }
    int DigitCount() const { return count_; }
    char Digit(int index) const { return index < count_ ? digits_[index] : '0'; }

    // Keeps the digits down to the place 10^-places (places may be negative) and rounds at that place.
    void RoundToDecimalPlaces(int places, DecimalRounding rounding);
    // Keeps `keep` significant digits (keep may be 0 or negative: the value then rounds to 0 or up to the
    // next power of ten at that place) and rounds the rest away.
    void RoundToSignificantDigits(int keep, DecimalRounding rounding);

    // Fixed notation without trailing zeros: at least one whole digit, the decimals that remain (round
    // first to limit them), no sign on zero. 1.5 -> "1.5", 12 -> "12", -250 -> "-250".
    void AppendFixed(std::string& out) const;

    // Scientific notation: one digit before the point, the remaining significant digits after it (none:
    // no point), 'E', a '-' for negative exponents, and at least minExponentDigits exponent digits.
    // 12300 rounded to 3 digits -> "1.23E04".
    void AppendScientific(std::string& out, int minExponentDigits) const;

    // Back to the nearest double.
    double ToDouble() const;

private:
    char digits_[kMaxDigits] = {};  // '0'..'9'; no trailing zeros, first digit non-zero
    int count_ = 0;                 // 0 means the value is zero
    int exponent_ = 0;
    bool negative_ = false;

    void TrimTrailingZeros();
};

}  // namespace game
