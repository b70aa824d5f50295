// The seedable generator's ranges and repeatability, and the clocks.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <set>

namespace {
TEST(Random, SameSeedSameSequence) {
    SeedRnd(42);
    std::vector<double> first;
    for (int i = 0; i < 20; ++i) first.push_back(i % 2 ? Rnd(0, 10) : Rand(1, 6));
    SeedRnd(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(first[i], i % 2 ? Rnd(0, 10) : Rand(1, 6));
    SeedRnd(43);
    EXPECT_NE(Rnd(0, 10), first[1]);
}

// Each Rnd and Rand call uses exactly one draw of the unit generator.
TEST(Random, OneDrawPerCall) {
    SeedRnd(7);
    const double u0 = RndUnit(), u1 = RndUnit(), u2 = RndUnit();
    SeedRnd(7);
    EXPECT_EQ(Rnd(2, 5), 2 + u0 * 3);
    EXPECT_EQ(Rand(360, 1), 1 + int(u1 * 360));
    EXPECT_EQ(Rnd(), u2);
}

TEST(Random, RangesAreInclusiveForRandHalfOpenForRnd) {
    struct Case { int a, b, lo, hi; };
    const Case cases[] = {{0, 3, 0, 3}, {360, 1, 1, 360}, {-2, 2, -2, 2}, {5, 5, 5, 5}};
    SeedRnd(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Rand(" << c.a << "," << c.b << ")");
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = Rand(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        if (c.hi - c.lo < 10) {
            EXPECT_EQ(int(seen.size()), c.hi - c.lo + 1);  // every value, both ends included
        }
    }
    EXPECT_GE(Rand(INT32_MIN, INT32_MAX), INT32_MIN);  // the span does not overflow
    for (int i = 0; i < 4000; ++i) {
        const double u = Rnd();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const double v = Rnd(-1.5, -3.5);  // bounds in either order
        ASSERT_GE(v, -3.5);
        ASSERT_LT(v, -1.5);
    }
}

TEST(Clock, MilliSecsAndTimerAdvance) {
    TTimer timer(100);
    const int32_t start = MilliSecs();
    Delay(50);
    // Unsigned difference: the clock may wrap between the two readings.
    EXPECT_GE(static_cast<uint32_t>(MilliSecs()) - static_cast<uint32_t>(start), 50u);
    EXPECT_GE(timer.Ticks(), 5);
    EXPECT_LT(timer.Ticks(), 1000);
}
}  // namespace
