// Small known scenes drawn and checked pixel by pixel.
#include "tests/render/render_fixture.h"

namespace {

bool IsRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }

// A cube of half-size 1 whose front face is 4 units away covers 2 * zoom / 4 of the viewport
// width (half-width in pixels = zoom / 4 * W / 2); its centre shows at the projected point.
struct CubeCase {
    float zoom, x, y;
};

class CubeTest : public RenderTest, public ::testing::WithParamInterface<CubeCase> {};

TEST_P(CubeTest, LandsWhereTheProjectionSays) {
    const CubeCase c = GetParam();
    Camera(c.zoom);
    FlatCube(c.x, c.y, 5, 255, 0, 0);
    auto frame = Frame();
    Box box = BoundsOf(*frame, IsRed);
    ASSERT_FALSE(box.empty());
    const float halfW = c.zoom / 4 * kCanvasW / 2;
    EXPECT_NEAR(box.w(), 2 * halfW, 2);
    // The vertical scale follows the aspect ratio: square pixels.
    EXPECT_NEAR(box.h(), 2 * halfW, 2);
    // +X is right and +Y is up on the screen.
    const float cx = kCanvasW / 2.0f + c.x * c.zoom / 4 * kCanvasW / 2;
    const float cy = kCanvasH / 2.0f - c.y * c.zoom / 4 * kCanvasW / 2;
    EXPECT_NEAR((box.x0 + box.x1 + 1) / 2.0f, cx, 1.5f);
    EXPECT_NEAR((box.y0 + box.y1 + 1) / 2.0f, cy, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Zooms, CubeTest,
                         ::testing::Values(CubeCase{1, 0, 0}, CubeCase{2, 0, 0}, CubeCase{1, 1.5f, 0},
                                           CubeCase{1, 0, 1}));

TEST_F(RenderTest, TwoCamerasDrawInTheirViewportsInCreationOrder) {
    TCamera* left = Camera();
    CameraViewport(left, 0, 0, kCanvasW / 2, kCanvasH);
    CameraClsColor(left, 0, 0, 255);
    TCamera* right = Camera();
    CameraViewport(right, kCanvasW / 2, 0, kCanvasW / 2, kCanvasH);
    CameraClsColor(right, 0, 255, 0);
    FlatCube(0, 0, 5, 255, 0, 0);
    auto frame = Frame();
    // Each viewport has its own clear colour and its own centred cube.
    EXPECT_TRUE(Near(PixelAt(*frame, 2, 2), {0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW - 3, 2), {0, 255, 0}));
    EXPECT_TRUE(IsRed(PixelAt(*frame, kCanvasW / 4, kCanvasH / 2)));
    EXPECT_TRUE(IsRed(PixelAt(*frame, 3 * kCanvasW / 4, kCanvasH / 2)));
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW / 2 - 2, kCanvasH / 2), {0, 0, 255}));

    // A later camera over the whole canvas clears and draws over the earlier ones.
    TCamera* top = Camera();
    CameraClsColor(top, 255, 255, 0);
    CameraViewport(top, 0, 0, kCanvasW, kCanvasH / 4);
    frame = Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, 2, 2), {255, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(*frame, 2, kCanvasH - 3), {0, 0, 255}));
    HideEntity(top);
    frame = Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, 2, 2), {0, 0, 255}));
}

TEST_F(RenderTest, GrabPixmapIsTopRowFirstAndReadsTheFrameAfterFlip) {
    TCamera* top = Camera();
    CameraViewport(top, 0, 0, kCanvasW, kCanvasH / 2);
    CameraClsColor(top, 255, 0, 0);
    TCamera* bottomLeft = Camera();
    CameraViewport(bottomLeft, 0, kCanvasH / 2, kCanvasW / 2, kCanvasH / 2);
    CameraClsColor(bottomLeft, 0, 0, 255);
    RenderWorld();
    Flip(0);
    auto frame = GrabPixmap(0, 0, kCanvasW, kCanvasH);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, kCanvasW);
    EXPECT_EQ(frame->height, kCanvasH);
    EXPECT_TRUE(Near(PixelAt(*frame, 0, 0), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(*frame, 0, kCanvasH - 1), {0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW - 1, kCanvasH - 1), {0, 0, 0}));
    // A part of the canvas: its own top-left corner first; what lies outside stays zero.
    auto part = GrabPixmap(kCanvasW / 2 - 2, kCanvasH / 2 - 2, 4, 4);
    EXPECT_TRUE(Near(PixelAt(*part, 0, 0), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(*part, 0, 3), {0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(*part, 3, 3), {0, 0, 0}));
    auto beyond = GrabPixmap(kCanvasW - 1, 0, 2, 1);
    EXPECT_EQ(beyond->ReadPixel(1, 0), 0u);
}

TEST_F(RenderTest, CameraProjectMatchesWhereAMarkerIsDrawn) {
    TCamera* cam = Camera(1.5f);
    PositionEntity(cam, 3, 2, -4);
    RotateEntity(cam, 10, -20, 0);
    TMesh* marker = FlatCube(0, 0, 0, 255, 0, 0);
    ScaleEntity(marker, 0.2f, 0.2f, 0.2f);
    PositionEntity(marker, 1, 1, 6);
    auto frame = Frame();
    CameraProject(cam, 1, 1, 6);
    Box box = BoundsOf(*frame, IsRed);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR((box.x0 + box.x1 + 1) / 2.0f, ProjectedX(), 1.5f);
    EXPECT_NEAR((box.y0 + box.y1 + 1) / 2.0f, ProjectedY(), 1.5f);
}

TEST_F(RenderTest, FacingSpriteShowsItsFullSizeToATurnedCamera) {
    TCamera* cam = Camera();
    RotateEntity(cam, 0, 40, 0);
    TSprite* sprite = CreateSprite();
    // Five units along the camera's forward axis, scaled non-uniformly.
    MoveEntity(sprite, 0, 0, 0);
    TFormPoint(0, 0, 5, cam, nullptr);
    PositionEntity(sprite, TFormedX(), TFormedY(), TFormedZ());
    ScaleSprite(sprite, 1, 0.5f);
    EntityColor(sprite, 0, 255, 0);
    EntityFX(sprite, 1);
    auto frame = Frame();
    Box box = BoundsOf(*frame, [](Rgb c) { return c.g > 200 && c.r < 60; });
    ASSERT_FALSE(box.empty());
    // Zoom 1 at distance 5: one unit is W / 10 pixels.
    EXPECT_NEAR(box.w(), 2 * kCanvasW / 10.0f, 2);
    EXPECT_NEAR(box.h(), 1 * kCanvasW / 10.0f, 2);
    EXPECT_NEAR((box.x0 + box.x1 + 1) / 2.0f, kCanvasW / 2.0f, 1.5f);

    // View mode 2 keeps its own rotation: turned edge-on it vanishes.
    SpriteViewMode(sprite, 2);
    RotateEntity(sprite, 0, 40 + 90, 0);
    EntityFX(sprite, 1 + 16);
    frame = Frame();
    Box edge = BoundsOf(*frame, [](Rgb c) { return c.g > 200 && c.r < 60; });
    EXPECT_TRUE(edge.empty() || edge.w() <= 2);
}

TEST_F(RenderTest, BackFacesAreCulledUnlessFx16) {
    Camera();
    TMesh* cube = FlatCube(0, 0, 5, 255, 0, 0);
    FlipMesh(cube);   // now only the inside faces point outwards: the far inside shows
    auto frame = Frame();
    // The inside of the far face is visible through the culled front face: smaller on screen.
    Box inside = BoundsOf(*frame, IsRed);
    ASSERT_FALSE(inside.empty());
    EXPECT_NEAR(inside.w(), 2 * kCanvasW / 2 / 6.0f, 2);
    EntityFX(cube, 1 + 16);
    frame = Frame();
    EXPECT_NEAR(BoundsOf(*frame, IsRed).w(), 2 * kCanvasW / 2 / 4.0f, 2);
}

}  // namespace
