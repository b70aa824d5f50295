// Velmora's real frames, rendered with the renderer's shortcuts and without, must be the same
// bytes: the loading screen over a partly built level, the fade passes, and the level with
// its switches, seen by both cameras. Runs the real start-up on the generated data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/src/render_options.h"
#include "showcase/showcase.h"

namespace {

using namespace velmora;

// Renders the world plain and with every shortcut, and returns how many bytes differ (-1 when
// the plain frame is blank, which would match anything).
int DifferingBytes() {
    eng::Shortcuts() = {false, false, false, false, false};
    RenderWorld();
    auto plain = GrabPixmap(0, 0, width, height);
    eng::Shortcuts() = eng::RenderShortcuts{};
    RenderWorld();
    auto fast = GrabPixmap(0, 0, width, height);
    int lit = 0, differing = 0;
    for (size_t i = 0; i < plain->data.size(); ++i) {
        lit += plain->data[i] != 0;
        differing += plain->data[i] != fast->data[i];
    }
    return lit < 1000 ? -1 : differing;
}

// Comparisons made during start-up's loading, at a few loading ticks.
struct LoadingCheck { int tick; int differing; };
std::vector<LoadingCheck> loadingChecks;
int ticksSeen = 0;

// Every loading tick asks for ESC once: the moment to compare, with the level part built.
int KeyHitDuringLoading(int key) {
    if (key == 27 && mainCanvas && (++ticksSeen == 20 || ticksSeen == 150 || ticksSeen == 400))
        loadingChecks.push_back({ticksSeen, DifferingBytes()});
    return 0;
}

int NoKey(int) { return 0; }

class FramesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sources.keyHit = KeyHitDuringLoading;
        StartShowcase();
        sources.keyHit = NoKey;
        vsync = 0;
    }
};

TEST_F(FramesTest, LoadingScreenOverAPartlyBuiltLevel) {
    ASSERT_FALSE(loadingChecks.empty());
    for (const LoadingCheck& c : loadingChecks) EXPECT_EQ(c.differing, 0) << "tick " << c.tick;
}

TEST_F(FramesTest, FadePasses) {
    int passes = 0;
    while (loadFade > 0.0f) {
        FadeStep();
        if (loadFade > 0.0f) {
            EXPECT_EQ(DifferingBytes(), 0) << "fade " << loadFade;
        }
        ++passes;
    }
    EXPECT_EQ(passes, 23);
}

// The fade step's redraw is not drawn when the pass's own render repaints the whole canvas:
// the pass must still flip exactly what it flips after a redraw that was drawn.
TEST_F(FramesTest, FadeRedrawThatIsNeverSeen) {
    ShowEntity(loaderSprite);
    HideEntity(mapCamera);
    loadFade = 0.5f;
    auto pass = [](const std::function<void()>& redraw) {
        nextLoadingDraw = 0;
        redraw();
        RenderWorld();
        BeginMax2D(1);
        DrawText("overlay", 10, 10);
        EndMax2D(1);
        return GrabPixmap(0, 0, width, height);
    };
    auto skipped = pass([] { DrawLoadingScreen(0); });
    auto drawn = pass([] {
        // What the redraw paints when it is drawn: the world and the centred message.
        DrawLoadingScreen(0);
        RenderWorld();
        BeginMax2D(1);
        DrawText(loadingMessage, 0, 0);
        EndMax2D(1);
    });
    EXPECT_EQ(skipped->data, drawn->data);
    loadFade = 0.0f;
    HideEntity(loaderSprite);
    ShowEntity(mapCamera);
}

TEST_F(FramesTest, LevelWithEachSwitch) {
    MainLoopPass();
    struct Case { const char* what; int* flag; int value; };
    const Case cases[] = {
        {"start view", nullptr, 0},
        {"parallax off", &flagPM, 0},
        {"classic shading", &flagPB, 0},
        {"depth view", &flagDM, 1},
        {"fog", &flagFG, 1},
        {"normal view", &TE, 1},
        {"torch", &flagTL, 1},
        {"Uncharted2 tone map", &flagTM, 5},
        {"no albedo map", &flagAL, 0},
        {"no normal map", &flagNM, 0},
        {"no properties map", &flagPR, 0},
        {"no metal map", &flagME, 0},
        {"no emission map", &flagEM, 0},
    };
    for (const Case& c : cases) {
        int before = c.flag ? *c.flag : 0;
        if (c.flag) *c.flag = c.value;
        EXPECT_EQ(DifferingBytes(), 0) << c.what;
        if (c.flag) *c.flag = before;
    }
    // Turned about and walked into the level, looking down at the floor.
    TurnEntity(cameraYaw, 0, 120, 0);
    MoveEntity(cameraBase, 0, 0, 200);
    TurnEntity(camera, 35, 0, 0);
    EXPECT_EQ(DifferingBytes(), 0) << "another view";
}

}  // namespace
