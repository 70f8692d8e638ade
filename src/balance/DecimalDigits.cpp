#include "balance/DecimalDigits.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace game {

DecimalDigits DecimalDigits::FromDouble(double value, int significantDigits) {
    DecimalDigits result;
    assert(significantDigits >= 1 && significantDigits <= kMaxDigits && "a double has 1 to 17 digits");
    significantDigits = std::clamp(significantDigits, 1, kMaxDigits);
    result.negative_ = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0 || !std::isfinite(magnitude)) return result;

    // "d.ddddde+XX": at most 17 digits, a point, 'e', a sign and three exponent digits.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof(text), magnitude, std::chars_format::scientific,
                                       significantDigits - 1);
    const char* p = text;
    const char* end = written.ptr;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && result.count_ < kMaxDigits) result.digits_[result.count_++] = *p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;  // 'e'
        const bool negativeExponent = (*p == '-');
        if (*p == '-' || *p == '+') ++p;
        std::from_chars(p, end, exponent);
        if (negativeExponent) exponent = -exponent;
    }
    result.exponent_ = exponent;
    result.TrimTrailingZeros();
    return result;
}

void DecimalDigits::TrimTrailingZeros() {
    while (count_ > 0 && digits_[count_ - 1] == '0') --count_;
    if (count_ == 0) exponent_ = 0;
}

void DecimalDigits::RoundToDecimalPlaces(int places, DecimalRounding rounding) {
    if (IsZero()) return;
    // The digit at 10^-places has index exponent_ + places, so one more than that is kept. 1.005
    // at two places keeps 0 + 1 + 2 = 3 digits, 1.00, and the dropped 5 decides the rounding.
    RoundToSignificantDigits(exponent_ + 1 + places, rounding);
}

void DecimalDigits::RoundToSignificantDigits(int keep, DecimalRounding rounding) {
    if (IsZero() || keep >= count_) return;
    if (keep < 0) {
        // Even the first digit lies more than one place below the kept one: the value is below half a
        // unit of the kept place.
        count_ = 0;
        exponent_ = 0;
        return;
    }

    const char first = digits_[keep];
    bool restNonZero = false;
    for (int i = keep + 1; i < count_; ++i) restNonZero |= (digits_[i] != '0');
    // With nothing kept, the digit before the cut counts as an even 0, so 0.5 to whole numbers
    // gives 0 under HalfToEven and 1 under HalfAwayFromZero.
    const char previous = keep > 0 ? digits_[keep - 1] : '0';

    bool up = false;
    switch (rounding) {
        case DecimalRounding::HalfAwayFromZero:
            up = first >= '5';
            break;
        case DecimalRounding::HalfToEven:
            // A 5 is an exact tie only when no non-zero digit follows. At two decimals 0.125 stays
            // at 0.12, while 0.1251 goes up to 0.13.
            up = first > '5' || (first == '5' && (restNonZero || ((previous - '0') % 2 == 1)));
            break;
        case DecimalRounding::TowardZero:
            up = false;
            break;
    }

    count_ = keep;
    if (up) {
        // Carries through a run of nines: 9.96 to two digits turns 99 into 00, then into a single
        // 1 with exponent 1, which is 10.
        int i = keep - 1;
        while (i >= 0 && digits_[i] == '9') {
            digits_[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits_[i];
        } else {
            // Carried past the first digit (or nothing was kept): the value becomes 10^(exponent + 1).
            digits_[0] = '1';
            count_ = 1;
            ++exponent_;
        }
    }
    // A carry can leave zeros at the end (1.295 to three digits gives 130, trimmed to 13), and a
    // value rounded away entirely needs its exponent reset.
    TrimTrailingZeros();
}

void DecimalDigits::AppendFixed(std::string& out) const {
    if (IsZero()) {
        out.push_back('0');
        return;
    }
    if (negative_) out.push_back('-');
    if (exponent_ < 0) {
        out.push_back('0');
    } else {
        // Digit() supplies '0' beyond the stored digits: 1200 is held as 12 with exponent 3 and
        // still prints four digits.
        for (int i = 0; i <= exponent_; ++i) out.push_back(Digit(i));
    }
    const int firstDecimal = exponent_ + 1;  // index of the digit at 10^-1
    if (count_ > firstDecimal) {
        out.push_back('.');
        for (int place = 1; firstDecimal + place - 1 < count_; ++place) {
            const int index = firstDecimal + place - 1;
            // The index is negative for the zeros between the point and the first digit. 0.005 has
            // exponent -3, so places 1 and 2 map to -2 and -1, and place 3 to digit 0.
            out.push_back(index >= 0 ? digits_[index] : '0');
        }
    }
}

void DecimalDigits::AppendScientific(std::string& out, int minExponentDigits) const {
    if (negative_ && !IsZero()) out.push_back('-');
    out.push_back(IsZero() ? '0' : digits_[0]);
    if (count_ > 1) {
        out.push_back('.');
        out.append(digits_ + 1, static_cast<std::size_t>(count_ - 1));
    }
    out.push_back('E');
    if (exponent_ < 0) out.push_back('-');
    char exponentText[8];
    const auto written =
        std::to_chars(exponentText, exponentText + sizeof(exponentText), std::abs(exponent_));
    const int length = static_cast<int>(written.ptr - exponentText);
    for (int i = length; i < minExponentDigits; ++i) out.push_back('0');
    out.append(exponentText, static_cast<std::size_t>(length));
}

double DecimalDigits::ToDouble() const {
    if (IsZero()) return negative_ ? -0.0 : 0.0;
    char text[40];
    char* p = text;
    if (negative_) *p++ = '-';
    *p++ = digits_[0];
    if (count_ > 1) {
        *p++ = '.';
        for (int i = 1; i < count_; ++i) *p++ = digits_[i];
    }
    *p++ = 'e';
    // The number is rebuilt as text such as "1.23e4" and parsed, which gives the nearest double
    // without the error that scaling by powers of ten would add.
    p = std::to_chars(p, text + sizeof(text), exponent_).ptr;
    double value = 0;
    std::from_chars(text, p, value);
    return value;
}

}  // namespace game
