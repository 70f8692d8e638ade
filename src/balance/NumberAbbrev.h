#pragma once

#include <string_view>

namespace game {

// One magnitude suffix: numbers from `number` up (to the next entry's threshold) are shown divided by
// `number` and followed by `abbrev`.
struct NumberAbbrev {
    double number = 0;
    std::string_view abbrev;

    constexpr NumberAbbrev() = default;
    constexpr NumberAbbrev(double newNum, std::string_view newAbbrev) : number(newNum), abbrev(newAbbrev) {}
};

}  // namespace game
