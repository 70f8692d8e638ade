/*
 * Converts between instants and ISO 8601 text. Writing splits an instant into whole seconds and a
 * fraction and renders the seconds in local time. Parsing moves one cursor through the text,
 * builds wall-clock seconds and a separate nanosecond count, turns the seconds into UTC according
 * to the suffix, and joins the two only after the range test.
 */
#include "persistence/DateTime.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/services/Clock.h"

namespace game {
namespace {

using Nanos = std::chrono::nanoseconds;

// Reads exactly `count` digits at the cursor. On failure *out is untouched but pos may already
// have moved, so a caller has to give up rather than try another form from there.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int* out) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    *out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of its year.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first to round down: January
    // of year 0 becomes y = -1 and lands in era -1, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March as 0; 1 May gives (153 * 2 + 2) / 5 = 61, the days of
    // March and April.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01.
    // That date itself gives 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

DateTime Now() {
    return pw::Clock::Now();
}

std::string FormatIso8601(DateTime time) {
    const auto sinceEpoch = std::chrono::duration_cast<Nanos>(time.time_since_epoch());
    // Floor, not truncation, keeps the fraction non-negative before 1970: -0.25 s splits into -1 s
    // and 750'000'000 ns.
    auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto fraction = (sinceEpoch - seconds).count();  // 0 .. 999'999'999
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&t, &local);

    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string out(buffer, static_cast<std::size_t>(n));
    if (fraction != 0) {
        char digits[16];
        // Padding to nine digits keeps leading zeros: 7'000'000 ns becomes "007000000", trimmed
        // below to "007".
        std::snprintf(digits, sizeof digits, "%09lld", static_cast<long long>(fraction));
        std::string frac(digits);
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        out += '.';
        out += frac;
    }
    const long offset = local.tm_gmtoff;  // seconds east of UTC
    const long absOffset = offset < 0 ? -offset : offset;
    // The sign is printed apart from the absolute value, so that hours and minutes both come out
    // positive: -12600 s gives "-03:30".
    n = std::snprintf(buffer, sizeof buffer, "%c%02ld:%02ld", offset < 0 ? '-' : '+', absOffset / 3600,
                      (absOffset % 3600) / 60);
    out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

std::optional<DateTime> ParseIso8601(std::string_view text, bool* outOfRange) {
    // Cleared first, so that a refusal for malformed text does not leave an earlier true behind.
    if (outOfRange) *outOfRange = false;
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, pos, 4, &year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, &month) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, &day)) {
        return std::nullopt;
    }
    if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')) return std::nullopt;
    ++pos;
    if (!ReadDigits(text, pos, 2, &hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, &minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, &second)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::int64_t nanos = 0;
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        int digits = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            // Digits past the ninth are consumed but not added, which keeps nanos below one second
            // and free of overflow.
            if (digits < 9) nanos = nanos * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction up to nanoseconds: ".25" reads as 25 and is multiplied by ten
        // seven times, giving 250'000'000.
        for (int i = digits; i < 9; ++i) nanos *= 10;
    }

    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t wallSeconds = days * 86400 + hour * 3600 + minute * 60 + second;
    std::int64_t utcSeconds = 0;
    if (pos == text.size()) {
        // No offset: local wall-clock time.
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // A negative value lets mktime work out whether daylight saving time applies on that date.
        local.tm_isdst = -1;
        utcSeconds = static_cast<std::int64_t>(std::mktime(&local));
    } else if (text[pos] == 'Z' || text[pos] == 'z') {
        ++pos;
        utcSeconds = wallSeconds;
    } else if (text[pos] == '+' || text[pos] == '-') {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int offHours = 0, offMinutes = 0;
        if (!ReadDigits(text, pos, 2, &offHours)) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') ++pos;
        if (pos < text.size() && !ReadDigits(text, pos, 2, &offMinutes)) return std::nullopt;
        if (offHours > 23 || offMinutes > 59) return std::nullopt;
        // The offset is what local time is ahead of UTC, so it is subtracted: 14:03 at +02:00 is
        // 12:03 UTC.
        utcSeconds = wallSeconds - sign * (offHours * 3600 + offMinutes * 60);
    } else {
        return std::nullopt;
    }
    // Text left over after the suffix makes the whole input invalid.
    if (pos != text.size()) return std::nullopt;
    // Whole seconds that fit the clock's duration with room for the fraction; beyond them the
    // conversion below would overflow.
    constexpr std::int64_t kMaxSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(DateTime::duration::max()).count() - 1;
    constexpr std::int64_t kMinSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(DateTime::duration::min()).count() + 1;
    if (utcSeconds > kMaxSeconds || utcSeconds < kMinSeconds) {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    }
    return DateTime(
        std::chrono::duration_cast<DateTime::duration>(std::chrono::seconds(utcSeconds) + Nanos(nanos)));
}

}  // namespace game
