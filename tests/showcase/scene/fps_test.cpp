// Frame counters against a controllable clock and timer.
#include "scene_fixture.h"

using namespace velmora;
using scenetest::Fake;

namespace {

class FPSTest : public ::testing::Test {
protected:
    void SetUp() override { scenetest::InstallFakeSources(); }
    // Puts default sources back, so the fakes do not reach the next test.
    void TearDown() override { sources = SceneSources{}; }

    // n calls, the clock standing at `at` for the last one and just before it for the others.
    static void Calls(TFPS& fps, int n, int32_t at) {
        for (int i = 1; i <= n; ++i) {
            // With n = 60 and at = 999 from a start at 0, 59 calls see 998, one short of a period,
            // and the 60th ends it.
            Fake().clock = i == n ? at : at - 1;
            fps.Update();
        }
    }
};

TEST_F(FPSTest, StartsFromTheTimerAndTheClock) {
    Fake().timerTicks = 7;
    Fake().clock = 1234;
    // The constructor reads the timer and the clock, so the fakes are set before it.
    TFPS fps;
    EXPECT_EQ(fps.renders, 7);
    EXPECT_EQ(fps.old, 1234);
    EXPECT_EQ(fps.FPS, 999);
    EXPECT_EQ(fps.averagefps, 60);
    EXPECT_EQ(fps.totalfps, 30);
    EXPECT_EQ(fps.Ticks, 0);
}

TEST_F(FPSTest, FirstCallAfterALongLoadEndsAPeriodAtOnce) {
    Fake().timerTicks = 12;
    Fake().clock = 100;
    TFPS fps;
    Fake().clock = 5100;
    fps.Update();
    // The count starts at the 12 timer ticks and this call makes it 13. The total goes from 30 to
    // 43, and over one period the average is 43 as well.
    EXPECT_EQ(fps.FPS, 13);
    EXPECT_EQ(fps.Ticks, 1);
    EXPECT_EQ(fps.totalfps, 43);
    EXPECT_EQ(fps.averagefps, 43);
    EXPECT_EQ(fps.renders, 0);
    EXPECT_EQ(fps.old, 5100);
}

TEST_F(FPSTest, PeriodEndsAtNineHundredNinetyNineMilliseconds) {
    TFPS fps;
    Fake().clock = 998;
    fps.Update();
    EXPECT_EQ(fps.Ticks, 0);
    EXPECT_EQ(fps.renders, 1);
    EXPECT_EQ(fps.looptime, 998);
    Fake().clock = 999;
    fps.Update();
    EXPECT_EQ(fps.Ticks, 1);
    EXPECT_EQ(fps.FPS, 2);  // the raw count: 1000 / 999 is 1 in whole numbers
    EXPECT_EQ(fps.looptime, 1);
    EXPECT_EQ(fps.oldlooptime, 999);
}

TEST_F(FPSTest, AverageOfTheWorkedPeriods) {
    TFPS fps;
    Calls(fps, 60, 999);
    EXPECT_EQ(fps.FPS, 60);
    const int counts[] = {60, 61, 59};
    int32_t at = 999;
    for (int n : counts) {
        at += 999;
        Calls(fps, n, at);
        EXPECT_EQ(fps.FPS, n);
    }
    EXPECT_EQ(fps.Ticks, 4);
    // The starting 30 plus 60, 60, 61 and 59; divided by 4 periods this is 67.5, cut to 67.
    EXPECT_EQ(fps.totalfps, 270);
    EXPECT_EQ(fps.averagefps, 67);
    EXPECT_EQ(fps.interval, 999);
    EXPECT_EQ(fps.framedrops, 0);
    EXPECT_EQ(fps.multi, 0);
}

TEST_F(FPSTest, PeriodSpansTheClockWrap) {
    Fake().clock = 2147483000;
    TFPS fps;
    Fake().clock = -2147483000;  // 1296 ms later, past the wrap
    fps.Update();
    // The plain difference is -4294966000; taken modulo 2^32 it is 1296, which is past the 999
    // limit.
    EXPECT_EQ(fps.Ticks, 1);
    Fake().clock = -2147482500;  // 500 ms after that
    fps.Update();
    EXPECT_EQ(fps.Ticks, 1);
}

}  // namespace
