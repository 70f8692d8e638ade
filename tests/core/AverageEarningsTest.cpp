#include <gtest/gtest.h>

#include <vector>

#include "core/AverageEarnings.h"

namespace game {
namespace {

TEST(AverageEarnings, AveragesTheFilledSlotsOfTheWindow) {
    struct Case {
        const char* name;
        int window;
        std::vector<double> entries;
        double average;
        double total;
    };
    const std::vector<double> sixtyOneOnes(61, 1.0);
    const std::vector<double> zeros(60, 0.0);
    const Case cases[] = {
        {"no entries yet", 60, {}, 0, 0},
        {"two seconds recorded", 60, {10, 20}, 15, 30},
        {"61 entries overwrite the oldest", 60, sixtyOneOnes, 1, 60},
        {"only zeros", 60, zeros, 0, 0},
        {"wrap-around replaces the first slot", 3, {100, 2, 3, 4}, 3, 9},
        {"two full turns", 2, {1, 2, 3, 4, 5}, 4.5, 9},
        {"a sum of 0 averages 0", 4, {-5, 5}, 0, 0},
        {"zeros count as filled slots", 4, {0, 0, 6}, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AverageEarnings earnings;
        earnings.SetupEarnings(c.window);
        for (double entry : c.entries) earnings.AddEntry(entry);
        EXPECT_DOUBLE_EQ(earnings.GetAverage(), c.average);
        EXPECT_DOUBLE_EQ(earnings.CurrentTotal(), c.total);
    }
}

TEST(AverageEarnings, EntriesBeforeSetupAreDroppedAndSetupClearsTheWindow) {
    AverageEarnings earnings;
    earnings.AddEntry(50);
    EXPECT_EQ(earnings.GetAverage(), 0);

    earnings.SetupEarnings(60);
    earnings.AddEntry(8);
    earnings.AddEntry(4);
    EXPECT_EQ(earnings.GetAverage(), 6);

    // A new window keeps the write position; one shorter than it wraps on the next entry.
    earnings.SetupEarnings(1);
    EXPECT_EQ(earnings.GetAverage(), 0);
    earnings.AddEntry(7);
    earnings.AddEntry(9);
    EXPECT_EQ(earnings.GetAverage(), 9);

    earnings.SetupEarnings(-3);
    earnings.AddEntry(1);
    EXPECT_EQ(earnings.TotalEntries(), 0);
    EXPECT_EQ(earnings.GetAverage(), 0);
}

}  // namespace
}  // namespace game
