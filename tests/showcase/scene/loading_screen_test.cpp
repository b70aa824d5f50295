// The loading screen on a real canvas: redrawn at most once in 2 ms, flipped only when asked,
// the message centred at double size, and the font, colour and blend it leaves current for
// the overlay's text.
#include <cstdint>
#include <limits>

#include "canvas_fixture.h"

using namespace velmora;
using namespace scenetest;

namespace {

constexpr Rgb kShownBefore = {90, 0, 0};            // on the window before the call

class LoadingScreenTest : public CanvasSceneTest {
protected:
    void SetUp() override {
        CanvasSceneTest::SetUp();
        mainCanvas = canvas_;
        loadingMessage = "Init";
        nextLoadingDraw = 0;                         // as at start-up
        Fake().clock = 1000;
    }
    void TearDown() override {
        loadingMessage.clear();
        CanvasSceneTest::TearDown();
    }

    // 2D state other than the loading screen's: the built-in font, red, mask blending (the
    // 2D layer's default) and a scale of 3.
    static void ForeignDrawingState() {
        SetImageFont(nullptr);
        SetColor(255, 0, 0);
        SetBlend(2);
        SetScale(3, 3);
    }

    static Rgb Corner(const TPixmap& p) { return PixelAt(p, 2, 2); }
};

TEST_F(LoadingScreenTest, FlipsOnlyWhenAsked) {
    struct Case {
        const char* what;
        int flip;
        bool worldRepaintsCanvas;
    };
    const Case cases[] = {
        {"flip", 1, true},
        {"no flip", 0, true},
        {"no flip, the world leaves part of the canvas", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraViewport(camera, 0, 0, kW, c.worldRepaintsCanvas ? kH : kH - 8);
        ShowOnWindow(kShownBefore);
        DrawLoadingScreen(c.flip);
        const auto canvas = Canvas();
        const auto window = WindowShows();
        const Box message = BoundsOf(*canvas, White);
        if (c.flip) {
            EXPECT_FALSE(message.empty());
            const Box shown = BoundsOf(*window, White);
            EXPECT_EQ(shown.x0, message.x0);
            EXPECT_EQ(shown.y0, message.y0);
            EXPECT_EQ(shown.w(), message.w());
            EXPECT_EQ(shown.h(), message.h());
            EXPECT_TRUE(Near(Corner(*window), kBackground)) << Corner(*window);
        } else {
            EXPECT_TRUE(BoundsOf(*window, White).empty());
            EXPECT_TRUE(Near(Corner(*window), kShownBefore)) << Corner(*window);
            EXPECT_TRUE(Near(PixelAt(*window, kW / 2, kH / 2), kShownBefore));
        }
        // Where the pass's own render will not cover it, the redraw is there for its flip.
        if (!c.worldRepaintsCanvas) {
            EXPECT_FALSE(message.empty());
        }
    }
}

TEST_F(LoadingScreenTest, RedrawsAtMostOnceInTwoMilliseconds) {
    struct Step {
        int32_t clock;
        bool draws;
    };
    // The first tick draws; the next must see the clock above that draw's time + 1.
    const Step steps[] = {{1000, true}, {1000, false}, {1001, false}, {1002, true},
                          {1003, false}, {1005, true}, {1004, false}};
    ShowOnWindow(kShownBefore);
    Rgb shown = kShownBefore;
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("tick " + std::to_string(i) + " at " + std::to_string(s.clock));
        const Rgb world = {40 + 20 * i++, 120, 60};  // a colour of its own for every tick
        CameraClsColor(camera, world.r, world.g, world.b);
        Fake().clock = s.clock;
        LoadingTick(1);
        if (s.draws) shown = world;
        const Rgb corner = Corner(*WindowShows());
        EXPECT_TRUE(Near(corner, shown)) << corner << " instead of " << shown;
    }
}

TEST_F(LoadingScreenTest, FirstTickDrawsAtOnceWhenTheClockReadsAboveZero) {
    struct Case {
        int32_t clock;
        bool canvas;
        bool draws;
    };
    const Case cases[] = {
        {1, true, true},
        {std::numeric_limits<int32_t>::max(), true, true},
        {0, true, false},
        {-5, true, false},                           // a system up for more than 2^31 ms
        {std::numeric_limits<int32_t>::min(), true, false},
        {1000, false, false},                        // no canvas yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("clock " + std::to_string(c.clock) + (c.canvas ? "" : ", no canvas"));
        nextLoadingDraw = 0;
        mainCanvas = c.canvas ? canvas_ : nullptr;
        Fake().clock = c.clock;
        ShowOnWindow(kShownBefore);
        LoadingTick(1);
        const Rgb corner = Corner(*WindowShows());
        EXPECT_TRUE(Near(corner, c.draws ? kBackground : kShownBefore)) << corner;
    }
}

TEST_F(LoadingScreenTest, MessageCentredAtDoubleSize) {
    for (const char* msg : {"Init", "W", "Gem."}) {
        SCOPED_TRACE(msg);
        const Box drawn = InkOf(msg, 2);             // the same text at double size
        ForeignDrawingState();
        loadingMessage = msg;
        DrawLoadingScreen(1);
        const Box ink = BoundsOf(*Canvas(), White);
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.w(), drawn.w());
        EXPECT_EQ(ink.h(), drawn.h());
        // The text's box, twice its unscaled width and height, placed where its ink says.
        SetImageFont(font);
        const int left = ink.x0 - drawn.x0, top = ink.y0 - drawn.y0;
        EXPECT_NEAR(left + TextWidth(msg), kW / 2, 1);
        EXPECT_NEAR(top + TextHeight("X"), kH / 2, 1);
    }
}

// The overlay draws its text with no font, colour or blend of its own.
TEST_F(LoadingScreenTest, LeavesFontColourAndBlendForTheOverlay) {
    const std::string row = "F1 Simple Depth Map.....: off";
    constexpr int kRowsH = 40;                       // the top strip, clear of the message
    const Box rowInk = InkOf(row, 0.25f);
    DrawAsTheOverlay(row, 0.25f, 0, 0);
    const auto expected = GrabPixmap(0, 0, kW, kRowsH);
    for (int flip : {1, 0}) {
        SCOPED_TRACE(flip ? "flipped redraw" : "fade step's redraw, repainted by the pass");
        ForeignDrawingState();
        RenderWorld();
        DrawLoadingScreen(flip);
        BeginMax2D(1);
        DrawRect(kW - 8, kH - 8, 4, 4);              // at whatever scale it left
        SetScale(0.25f, 0.25f);
        DrawText(row, 0, 0);
        SetScale(1, 1);
        EndMax2D(1);

        const Box ink = CanvasInk(0, 0, kW, kRowsH, White);
        EXPECT_EQ(ink.x0, rowInk.x0);                // the font's glyphs at the font's size
        EXPECT_EQ(ink.y0, rowInk.y0);
        EXPECT_EQ(ink.w(), rowInk.w());
        EXPECT_EQ(ink.h(), rowInk.h());
        const auto drawn = GrabPixmap(0, 0, kW, kRowsH);
        EXPECT_TRUE(drawn->data == expected->data) << "not white or not alpha-blended";
        const Box rect = CanvasInk(kW - 16, kH - 16, 16, 16, White);
        EXPECT_EQ(rect.w(), 4);
        EXPECT_EQ(rect.h(), 4);
    }
}

}  // namespace
