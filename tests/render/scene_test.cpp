// Small known scenes drawn and checked pixel by pixel.
#include <GL/glew.h>

#include "engine/src/scene.h"
#include "tests/render/render_fixture.h"

namespace {

bool IsRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }

// A cube of half-size 1 at (x, y, 5) seen from the origin: its outline is the box of its eight
// projected corners (pixel = centre + zoom * coordinate / depth * W / 2, y up on the screen).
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
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const float X = c.x + (corner & 1 ? 1 : -1), Y = c.y + (corner & 2 ? 1 : -1);
        const float Z = 5.0f + (corner & 4 ? 1 : -1);
        const float px = kCanvasW / 2.0f + c.zoom * X / Z * kCanvasW / 2;
        const float py = kCanvasH / 2.0f - c.zoom * Y / Z * kCanvasW / 2;
        x0 = std::min(x0, px); x1 = std::max(x1, px);
        y0 = std::min(y0, py); y1 = std::max(y1, py);
    }
    EXPECT_NEAR(box.x0, x0, 1.5f);
    EXPECT_NEAR(box.x1 + 1, x1, 1.5f);
    EXPECT_NEAR(box.y0, y0, 1.5f);
    EXPECT_NEAR(box.y1 + 1, y1, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Zooms, CubeTest,
                         ::testing::Values(CubeCase{1, 0, 0}, CubeCase{2, 0, 0},
                                           CubeCase{1, 1.5f, 0}, CubeCase{1, 0, 1}));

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
    Camera();   // the whole canvas black first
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

TEST_F(RenderTest, UprightSpriteTurnsOnlyAboutTheVerticalAxis) {
    // Looking down at 40 degrees: a facing sprite shows square, an upright one foreshortened.
    TCamera* cam = Camera();
    RotateEntity(cam, 40, 0, 0);
    TSprite* sprite = CreateSprite();
    TFormPoint(0, 0, 5, cam, nullptr);
    PositionEntity(sprite, TFormedX(), TFormedY(), TFormedZ());
    EntityColor(sprite, 0, 255, 0);
    EntityFX(sprite, 1);
    auto green = [](Rgb c) { return c.g > 200 && c.r < 60; };
    Box facing = BoundsOf(*Frame(), green);
    EXPECT_NEAR(facing.h(), facing.w(), 2);
    SpriteViewMode(sprite, 3);
    Box upright = BoundsOf(*Frame(), green);
    ASSERT_FALSE(upright.empty());
    EXPECT_GE(upright.w(), facing.w() - 1);   // its nearer top edge shows a little wider
    EXPECT_LT(upright.h(), 0.85f * upright.w());
}

TEST_F(RenderTest, BackFacesAreCulledUnlessFx16) {
    // A free sprite's front faces -Z, towards a camera at the origin; turned round, it shows its
    // back, which is culled until FX 16.
    Camera();
    TSprite* sprite = CreateSprite();
    SpriteViewMode(sprite, 2);
    PositionEntity(sprite, 0, 0, 5);
    EntityColor(sprite, 255, 0, 0);
    EntityFX(sprite, 1);
    EXPECT_TRUE(IsRed(PixelAt(*Frame(), kCanvasW / 2, kCanvasH / 2)));
    RotateEntity(sprite, 0, 180, 0);
    EXPECT_FALSE(IsRed(PixelAt(*Frame(), kCanvasW / 2, kCanvasH / 2)));
    EntityFX(sprite, 1 + 16);
    EXPECT_TRUE(IsRed(PixelAt(*Frame(), kCanvasW / 2, kCanvasH / 2)));
    // FlipMesh reverses the winding: now the turned sprite's visible side is its front.
    EntityFX(sprite, 1);
    FlipMesh(sprite);
    EXPECT_TRUE(IsRed(PixelAt(*Frame(), kCanvasW / 2, kCanvasH / 2)));
}

TEST_F(RenderTest, BuffersOfFreedEntitiesAreDeleted) {
    Camera();
    TMesh* cube = FlatCube(0, 0, 5, 255, 0, 0);
    RenderWorld();
    const GLuint vbo = GetSurface(cube, 1)->vbo;
    ASSERT_NE(vbo, 0u);
    EXPECT_TRUE(glIsBuffer(vbo));
    FreeEntity(cube);
    RenderWorld();
    EXPECT_FALSE(glIsBuffer(vbo));
}

}  // namespace
