#pragma once

namespace game {

// Lifetime counters. The four money and gem totals change only through the wallet of
// SaveGameController; the others are raised in place by the code that counts them.
struct StatsModel {
    double TotalMaterialsCrushed = 0;   // blocks ground to nothing
    double TotalMoneyMade = 0;          // cash ever added to the wallet
    double TotalMoneySpent = 0;         // cash ever spent
    double TotalGemsEarned = 0;         // gems ever added
    double TotalGemsSpent = 0;          // gems ever spent
    double TotalMaterialsFurnaced = 0;  // blocks fed to either furnace
    double TotalBombsUsed = 0;          // bombs exploded
    double TotalOverDriveUsed = 0;      // overdrives started

    bool operator==(const StatsModel&) const = default;
};

}  // namespace game
