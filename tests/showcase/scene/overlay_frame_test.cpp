// The overlay drawn on a real canvas: the light indicators where they belong, the colour back
// to white for the text after them, and a warm frame that allocates nothing.
#include "canvas_fixture.h"
#include "tests/common/allocation_count.h"

using namespace velmora;

namespace {

using scenetest::kH;
using scenetest::kW;

class OverlayFrameTest : public scenetest::CanvasSceneTest {
protected:
    // What the loading screen leaves current, then one overlay over the cleared world.
    static void Frame() {
        RenderWorld();
        BeginMax2D(1);
        SetImageFont(font);
        SetColor(255, 255, 255);
        SetBlend(3);
        DrawOverlay();
        EndMax2D(1);
    }

    static std::array<int, 3> Pixel(const TPixmap& p, int x, int y) {
        const uint32_t argb = p.ReadPixel(x, y);
        return {static_cast<int>(argb >> 16 & 255), static_cast<int>(argb >> 8 & 255),
                static_cast<int>(argb & 255)};
    }
};

TEST_F(OverlayFrameTest, IndicatorsMarkTheCentreAndLeaveTheColourWhite) {
    CameraClsColor(camera, 0, 0, 0);
    HideEntity(mapCamera);
    scenetest::AddTestLight(0, 0, 300, 100);
    indicators = 1;
    Frame();
    BeginMax2D(1);
    DrawRect(kW - 8, kH - 8, 4, 4);                  // in whatever colour the overlay left
    EndMax2D(1);
    auto grab = GrabPixmap(0, 0, kW, kH);
    ASSERT_NE(grab, nullptr);
    // The red dot: the 16 x 16 oval at the centre, scaled by 0.25 from its corner.
    EXPECT_EQ(Pixel(*grab, kW / 2 - 7, kH / 2 - 7), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(*grab, kW / 2 - 3, kH / 2 - 3), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(*grab, kW - 6, kH - 6), (std::array<int, 3>{255, 255, 255}));
    // The light's row at x = 400 beside the settings rows, in white.
    bool rowText = false;
    for (int y = 0; y < 15 && !rowText; ++y)
        for (int x = 400; x < 560 && !rowText; ++x) rowText = Pixel(*grab, x, y)[2] > 200;
    EXPECT_TRUE(rowText);

    indicators = 0;                                  // off: no dot in the same frame
    Frame();
    grab = GrabPixmap(0, 0, kW, kH);
    EXPECT_EQ(Pixel(*grab, kW / 2 - 7, kH / 2 - 7), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(OverlayFrameTest, WarmFrameAllocatesNothing) {
    ShowEntity(mapCamera);   // its labels are rewritten every frame too
    for (int i = 0; i < 10; ++i) scenetest::AddTestLight(40.0f * i - 200, 0, 300 + 10.0f * i, 100);
    indicators = 1;
    // Values change as they do every frame: counters, switches, distances and powers; the
    // warm frames have seen texts as long as the counted ones.
    auto frame = [](int i) {
        renderFPS->FPS = 57 + (i % 3) * 1000;
        FOV = i % 2 ? 90.0f : 120.0f;
        flagTM = i % 3;
        for (auto& l : lightList) l->dist += 12.345f, l->power = 0.5f * (i % 3);
        Frame();
    };
    for (int i = 0; i < 3; ++i) frame(i);
    allocation_count::Start();
    for (int i = 3; i < 6; ++i) frame(i);
    EXPECT_EQ(allocation_count::Stop(), 0);
}

}  // namespace
