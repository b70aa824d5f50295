// The loading screen's logic without a canvas: what a tick advances, the message line, and the
// fade over the first main-loop passes.
#include "spine_fixture.h"

namespace spinetest {
namespace {

using namespace velmora;

using LoadingTest = SpineTest;

// The tests drive the loading screen through LoadingTick, LoadingMessage and FadeStep and read the
// globals that these change. A tick advances the time, the progress and the tick counter, and ends
// the program if Escape was hit. A message ticks once, and so does each fade pass while the fade
// is above zero. When the fade reaches zero, the loader sprite is hidden and the map camera shown.
TEST_F(LoadingTest, TicksAdvanceTimeAndProgressInSinglePrecisionWithoutBound) {
    float time = 5.0f, progress = 0.0f;
    for (int i = 0; i < 500; ++i) {
        LoadingTick(1);
        // Repeats the same float additions, because the checks below are exact: 500 separate
        // roundings differ from one multiplication.
        time += 0.004f;
        progress += 0.1f;
    }
    EXPECT_EQ(loadingTickCount, 500);
    EXPECT_EQ(loadTime, time);
    EXPECT_EQ(loadProgress, progress);
    EXPECT_GT(loadProgress, 49.0f);                  // not clamped at 1
}

TEST_F(LoadingTest, EscapeHitEndsTheProgramWithCodeZeroAtTheNextTick) {
    sources.keyHit = [](int key) { return key == 27 ? 1 : 0; };
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run.
    EXPECT_EXIT(LoadingTick(1), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(FadeStep(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LoadingTest, MessagePrintsOneLineBecomesTheTextAndTicksOnce) {
    const auto lines = PrintedLines([] { LoadingMessage("Init Level"); });
    EXPECT_EQ(lines, std::vector<std::string>{"Init Level"});
    EXPECT_EQ(loadingMessage, "Init Level");
    EXPECT_EQ(loadingTickCount, 1);
}

TEST_F(LoadingTest, FadeCoversTwentyTwoPassesAndHidesTheLoaderInTheTwentyThird) {
    camera = CreateCamera();
    loaderSprite = CreateSprite(camera);
    mapCamera = CreateCamera();
    HideEntity(mapCamera);

    const std::pair<int, float> table[] = {
        {1, 0.999999f}, {16, 0.9357f}, {18, 0.7667f}, {20, 0.3455f}, {21, 0.1194f}, {22, 0.01425f},
    };
    size_t next = 0;
    for (int pass = 1; pass <= 22; ++pass) {
        FadeStep();
        ASSERT_EQ(EntityHidden(loaderSprite), 0) << "pass " << pass;
        ASSERT_EQ(EntityHidden(mapCamera), 1) << "pass " << pass;
        // The table lists only some passes; next moves on when its pass comes up, and the
        // tolerance is 0.2 percent of the expected value.
        if (next < std::size(table) && table[next].first == pass) {
            EXPECT_NEAR(loadFade, table[next].second, table[next].second * 2e-3f) << "pass " << pass;
            ++next;
        }
    }
    EXPECT_EQ(loadingTickCount, 22);                 // one tick in every fading pass

    FadeStep();
    EXPECT_EQ(loadFade, 0.0f);
    EXPECT_EQ(EntityHidden(loaderSprite), 1);
    EXPECT_EQ(EntityHidden(mapCamera), 0);
    FadeStep();                                      // done: no further ticks
    EXPECT_EQ(loadingTickCount, 22);
}

}  // namespace
}  // namespace spinetest
