/*
 * Checks that the shared random generator repeats its sequence for a given seed and keeps to the
 * limits of its integer and float ranges. Each test seeds it first, since the state carries over
 * between calls.
 */
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace pw {
namespace {

std::vector<double> Draw() {
    std::vector<double> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(Random::Value());
        values.push_back(Random::Range(-2.5f, 7.0f));
        values.push_back(Random::Range(3, 9));
    }
    return values;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(42);
    const auto first = Draw();
    Random::Seed(42);
    EXPECT_EQ(Draw(), first);
    Random::Seed(43);
    EXPECT_NE(Draw(), first);
}

TEST(RandomTest, RangesKeepTheirBounds) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = Random::Range(3, 9);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 9);
        seen.insert(n);
        // The first bound is included and the second is not, in either direction: (3, 9) gives 3
        // to 8, while (9, 3) gives 4 to 9.
        const int reversed = Random::Range(9, 3);
        ASSERT_GT(reversed, 3);
        ASSERT_LE(reversed, 9);
        const float f = Random::Range(1.5f, 2.0f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.0f);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(seen.size(), 6u) << "every value of [3, 9) comes up";
    // Equal bounds return that bound, although the half-open range would be empty.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace pw
