#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A point in time. The save record keeps local calendar times; they are stored as an absolute
// instant and rendered in the local time zone (with its UTC offset) when written as text, so a
// change of time zone between two sessions cannot make the time away negative.
using DateTime = std::chrono::system_clock::time_point;

// Current time: the game's clock (pw::Clock), the system clock plus the configured offset.
DateTime Now();

// ISO 8601 in local time with the zone offset and as many fraction digits as needed (up to 9),
// e.g. "2024-05-01T14:03:07.25+02:00". ParseIso8601 of the result gives back the same instant.
std::string FormatIso8601(DateTime time);

// Accepts "YYYY-MM-DDThh:mm:ss[.fraction][Z|+hh:mm|-hh:mm|+hhmm]"; a time without an offset is
// taken as local time. Fraction digits past nanoseconds are dropped. nullopt for anything else,
// and for a well-formed date outside what DateTime holds (about 1678 to 2262), which sets
// *outOfRange (if given) instead of wrapping round to another date.
std::optional<DateTime> ParseIso8601(std::string_view text, bool* outOfRange = nullptr);

}  // namespace game
