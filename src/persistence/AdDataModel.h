#pragma once

namespace game {

// The running advert bonuses; times in seconds.
struct AdDataModel {
    float BonusDamageSecondsRemaining = 0;
    float BonusGemsSecondsRemaining = 0;
    bool IsBonusDamageAdtimeEnabled = false;

    bool operator==(const AdDataModel&) const = default;
};

}  // namespace game
