// The save after a burst of purchases: due once the burst has been quiet for a few seconds,
// or once it has lasted the longest wait, and never without a purchase.
#include <gtest/gtest.h>

#include <vector>

#include "app/SpendingSaver.h"

namespace {

struct Step {
    double now;
    double spending;
    bool due;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(SpendingSaverTest, SavesAfterEachBurst) {
    constexpr double q = app::SpendingSaver::kQuietSeconds;
    constexpr double longest = app::SpendingSaver::kLongestWait;
    const std::vector<Case> cases = {
        {"the starting figure is not a purchase", {{0, 500, false}, {q + 1, 500, false}, {60, 500, false}}},
        {"one purchase, saved once after the quiet time",
         {{0, 0, false},
          {1, 10, false},
          {1 + q - 0.1, 10, false},
          {1 + q, 10, true},
          {1 + 2 * q, 10, false}}},
        {"each purchase in a burst restarts the quiet time",
         {{0, 0, false}, {1, 10, false}, {3, 20, false}, {1 + q, 20, false}, {3 + q, 20, true}}},
        {"a burst that goes on is saved at the longest wait",
         {{0, 0, false},
          {1, 1, false},
          {3, 2, false},
          {5, 3, false},
          {7, 4, false},
          {9, 5, false},
          {1 + longest, 6, true},
          {1 + longest + 1, 7, false},
          {1 + longest + 1 + q, 7, true}}},
        {"gems earned count as well as spent (the figure may fall)",
         {{0, 100, false}, {1, 50, false}, {1 + q, 50, true}}},
    };
    for (const Case& c : cases) {
        app::SpendingSaver saver;
        for (const Step& s : c.steps)
            EXPECT_EQ(saver.Due(s.now, s.spending), s.due) << c.name << ", at " << s.now << " s";
    }
}

}  // namespace
