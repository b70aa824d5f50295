// Blending, draw order, transparency sorting, vertex colours, lights and textures.
#include "engine/src/scene.h"
#include "tests/render/render_fixture.h"

namespace {

// The tests build a small scene with engine calls, render it with Frame and compare single pixels,
// mostly the canvas centre, with colours worked out by hand. Near allows a tolerance for rounding,
// and a wider one is passed where texels may mix. Many tests change one property and render again,
// so their steps build on each other and cannot be reordered freely. Parameterised suites cover
// the entity blend modes, the texture blend modes and the texture names found in model files.
Rgb Centre(const TPixmap& p) { return PixelAt(p, kCanvasW / 2, kCanvasH / 2); }

// One cube in front of a plain background; expected is the colour at the canvas centre.
struct BlendCase {
    const char* name;
    int blend;
    float alpha;
    Rgb color, background, expected;
};

class BlendTest : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, MixesWithWhatIsBehind) {
    const BlendCase c = GetParam();
    TCamera* cam = Camera();
    CameraClsColor(cam, (float)c.background.r, (float)c.background.g, (float)c.background.b);
    TMesh* cube = FlatCube(0, 0, 5, c.color.r, c.color.g, c.color.b);
    EntityBlend(cube, c.blend);
    EntityAlpha(cube, c.alpha);
    Rgb got = Centre(*Frame());
    EXPECT_TRUE(Near(got, c.expected)) << c.name << ": " << got;
}

// Mode 1 mixes by alpha: 255 * 0.5 gives 128 and 200 * 0.5 gives 100. Mode 3 adds the colour times
// alpha to the background: 200 * 0.5 is 100 green on top of 100 red. Mode 2 multiplies: 128 * 200
// / 255 is 100.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendTest,
    ::testing::Values(BlendCase{"opaque", 1, 1, {255, 0, 0}, {0, 0, 200}, {255, 0, 0}},
                      BlendCase{"half alpha", 1, 0.5f, {255, 0, 0}, {0, 0, 200}, {128, 0, 100}},
                      BlendCase{"add", 3, 1, {0, 255, 0}, {0, 0, 200}, {0, 255, 200}},
                      BlendCase{"add with alpha", 3, 0.5f, {0, 200, 0}, {100, 0, 0}, {100, 100, 0}},
                      BlendCase{"multiply", 2, 1, {255, 128, 0}, {200, 200, 200}, {200, 100, 0}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "half alpha"
        // becomes "half_alpha".
        std::string n = info.param.name;
        for (char& ch : n) if (ch == ' ') ch = '_';
        return n;
    });

// The centre colour reveals the order: blending the blue cube last would give (64, 0, 128) instead
// of (128, 0, 64).
TEST_F(RenderTest, TransparentSurfacesAreDrawnFarthestFirst) {
    Camera();
    // Made near first, so creation order would draw them the wrong way round.
    TMesh* nearRed = FlatCube(0, 0, 5, 255, 0, 0);
    EntityAlpha(nearRed, 0.5f);
    TMesh* farBlue = FlatCube(0, 0, 10, 0, 0, 255);
    ScaleEntity(farBlue, 3, 3, 1);
    EntityAlpha(farBlue, 0.5f);
    // Far first: blue half over black, then red half over that.
    EXPECT_TRUE(Near(Centre(*Frame()), {128, 0, 64}, 4));
    // Opaque surfaces are drawn before every transparent one, whatever the creation order.
    TMesh* wall = FlatCube(0, 0, 20, 0, 255, 0);
    ScaleEntity(wall, 20, 20, 1);
    // Green 255 behind blue at half alpha gives (0, 128, 128), and red at half alpha over that
    // gives (128, 64, 64).
    EXPECT_TRUE(Near(Centre(*Frame()), {128, 64, 64}, 4));
}

// The cubes all cover the centre, so the pixel shows whichever was drawn last. Order 0 is the
// normal pass, positive orders come before it and negative ones after it. Hiding the top cube each
// time uncovers the next.
TEST_F(RenderTest, EntityOrderDrawsWithoutDepthLargerFirst) {
    Camera();
    TMesh* nearBlue = FlatCube(0, 0, 3, 0, 0, 255);
    EntityOrder(nearBlue, 1);                       // behind everything, although nearest
    TMesh* red = FlatCube(0, 0, 5, 255, 0, 0);
    TMesh* farGreen = FlatCube(0, 0, 8, 0, 255, 0);
    EntityOrder(farGreen, -1);                      // on top, although farthest
    EXPECT_TRUE(Near(Centre(*Frame()), {0, 255, 0}));
    HideEntity(farGreen);
    EXPECT_TRUE(Near(Centre(*Frame()), {255, 0, 0}));
    HideEntity(red);
    EXPECT_TRUE(Near(Centre(*Frame()), {0, 0, 255}));
    // Among negative orders the larger comes first, so the smaller lands on top.
    ShowEntity(farGreen);
    TMesh* white = FlatCube(0, 0, 9, 255, 255, 255);
    // White is farther away than green and still covers it, so the order decides here and not the
    // distance.
    EntityOrder(white, -10000);
    EXPECT_TRUE(Near(Centre(*Frame()), {255, 255, 255}));
    // Swapping which of the two has the smaller order must swap the winner.
    EntityOrder(white, -1);
    EntityOrder(farGreen, -5);
    EXPECT_TRUE(Near(Centre(*Frame()), {0, 255, 0}));
}

TEST_F(RenderTest, VertexColoursOnlyWithFx2AndTintedByTheEntityColour) {
    Camera();
    TMesh* cube = FlatCube(0, 0, 5, 255, 255, 255);
    TSurface* s = GetSurface(cube, 1);
    // Vertices are counted from 0, whereas the surface above was fetched with index 1.
    for (int v = 0; v < CountVertices(s); ++v) VertexColor(s, v, 255, 255, 0);
    EXPECT_TRUE(Near(Centre(*Frame()), {255, 255, 255}));
    // Flag 1 keeps the cube full bright and flag 2 turns the vertex colours on. Without flag 2
    // they are stored but have no effect, as the check above shows.
    EntityFX(cube, 1 + 2);
    EXPECT_TRUE(Near(Centre(*Frame()), {255, 255, 0}));
    EntityColor(cube, 255, 0, 255);
    // The colours multiply per channel: (255, 255, 0) times (255, 0, 255) leaves only red.
    EXPECT_TRUE(Near(Centre(*Frame()), {255, 0, 0}));
}

TEST_F(RenderTest, LightsShadeSurfacesWithoutFullBright) {
    Camera();
    // With no ambient light, whatever is seen on the cube comes from the light alone.
    AmbientLight(0, 0, 0);
    // A plain cube and not FlatCube, because a full-bright surface would ignore the light.
    TMesh* cube = CreateCube();
    PositionEntity(cube, 0, 0, 5);
    TLight* light = CreateLight(2);
    LightColor(light, 255, 0, 0);
    // The range is far larger than the distance to the cube, so the light hardly fades on the way.
    LightRange(light, 1000);
    // A red point light at the camera lights the face towards it red.
    Rgb lit = Centre(*Frame());
    // Loose bounds, because the exact shade depends on distance and angle; what matters is that
    // red is strong and green is nearly absent.
    EXPECT_GT(lit.r, 150);
    EXPECT_LT(lit.g, 10);
    // Behind the cube it leaves that face dark; ambient light alone gives grey.
    PositionEntity(light, 0, 0, 20);
    EXPECT_TRUE(Near(Centre(*Frame()), {0, 0, 0}, 2));
    // The light is still behind the cube and adds nothing to this face, so the white comes from
    // the ambient light.
    AmbientLight(255, 255, 255);
    EXPECT_TRUE(Near(Centre(*Frame()), {255, 255, 255}, 2));
    // A hidden light gives no light.
    AmbientLight(0, 0, 0);
    // Back where it lit the cube before, so only hiding it can explain the dark face.
    PositionEntity(light, 0, 0, 0);
    HideEntity(light);
    EXPECT_TRUE(Near(Centre(*Frame()), {0, 0, 0}, 2));
}

// A 2 x 2 image with a distinct colour in each corner, to catch flips and channel swaps.
std::string WriteCornerImage(const ScratchDir& dir, uint8_t topLeftAlpha = 255) {
    auto p = TPixmap::Create(2, 2, PF_RGBA8888);
    // The alpha is widened before the shift, since 255 << 24 does not fit a signed int. The shift
    // binds tighter than the |, so the colour is joined afterwards.
    p->WritePixel(0, 0, (uint32_t)topLeftAlpha << 24 | 0xFF0000);   // red
    p->WritePixel(1, 0, 0xFF00FF00);                                // green
    p->WritePixel(0, 1, 0xFF0000FF);                                // blue
    p->WritePixel(1, 1, 0xFFFFFFFF);                                // white
    std::string path = dir.File("corners.png");
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so works only in
    // void functions.
    EXPECT_TRUE(SavePixmapPNG(*p, path));
    return path;
}

// A sprite of half-size 1 at distance 2 with zoom 1 covers the middle half of the canvas width.
TSprite* TexturedSprite(TTexture* tex) {
    TSprite* sprite = CreateSprite();
    // With zoom 1 the view reaches 4 units to each side at distance 4, so a sprite reaching 1 unit
    // to each side covers a quarter of the canvas width.
    PositionEntity(sprite, 0, 0, 4);
    // Full bright, so the texture's colours arrive unshaded.
    EntityFX(sprite, 1);
    EntityTexture(sprite, tex);
    return sprite;
}

TEST_F(RenderTest, TextureShowsUprightAndUnmirrored) {
    ScratchDir dir;
    Camera();
    TexturedSprite(LoadTexture(WriteCornerImage(dir), 1));
    auto frame = Frame();
    // The sprite spans 40 x 40 pixels around the centre; sample the middle of each quadrant.
    const int cx = kCanvasW / 2, cy = kCanvasH / 2;
    // Canvas y grows downwards like the image rows, so red belongs at the upper left. A vertical
    // flip would put blue here and a mirrored image green. The tolerance of 20 leaves room for
    // neighbouring texels mixing in.
    EXPECT_TRUE(Near(PixelAt(*frame, cx - 10, cy - 10), {255, 0, 0}, 20));
    EXPECT_TRUE(Near(PixelAt(*frame, cx + 10, cy - 10), {0, 255, 0}, 20));
    EXPECT_TRUE(Near(PixelAt(*frame, cx - 10, cy + 10), {0, 0, 255}, 20));
    EXPECT_TRUE(Near(PixelAt(*frame, cx + 10, cy + 10), {255, 255, 255}, 20));
}

TEST_F(RenderTest, TextureAlphaOnlyWithFlag2) {
    ScratchDir dir;
    TCamera* cam = Camera();
    CameraClsColor(cam, 0, 0, 100);
    // The red corner gets alpha 0: it must still show as red when alpha is ignored and vanish when
    // alpha is used.
    const std::string file = WriteCornerImage(dir, 0);
    const int x = kCanvasW / 2 - 10, y = kCanvasH / 2 - 10;
    TSprite* sprite = TexturedSprite(LoadTexture(file, 1));
    EXPECT_TRUE(Near(PixelAt(*Frame(), x, y), {255, 0, 0}, 20));
    // The same file with other flags must give a texture that behaves differently, so a texture
    // loaded earlier cannot simply be reused by name.
    EntityTexture(sprite, LoadTexture(file, 1 + 2));
    EXPECT_TRUE(Near(PixelAt(*Frame(), x, y), {0, 0, 100}, 20));
}

TEST_F(RenderTest, MissingOrBrokenTextureGivesOneLineAndABlankTexture) {
    ScratchDir dir;
    // This file exists but cannot be decoded, while missing.png cannot even be opened. Both
    // failures must end the same way.
    dir.Write("broken.png", "not an image at all");
    for (const std::string& file : {dir.File("missing.png"), dir.File("broken.png")}) {
        testing::internal::CaptureStdout();
        TTexture* tex = LoadTexture(file, 1);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find(file), std::string::npos) << out;
        EXPECT_EQ(TextureName(tex), file);
        EXPECT_EQ(TextureWidth(tex), 32);
        EXPECT_EQ(TextureHeight(tex), 32);
        // Drawn, it is an opaque black.
        ClearWorld();
        TCamera* cam = Camera();
        // The blue background tells a black sprite from one that was not drawn.
        CameraClsColor(cam, 0, 0, 200);
        TexturedSprite(LoadTexture(file, 1));
        EXPECT_TRUE(Near(Centre(*Frame()), {0, 0, 0}));
    }
    // Sprites follow the same rule: a missing image still gives a usable object.
    EXPECT_NE(LoadSprite(dir.File("missing.png")), nullptr);
}

TEST_F(RenderTest, CreatedTextureIsAllZero) {
    TCamera* cam = Camera();
    CameraClsColor(cam, 0, 0, 200);
    // Width and height differ, so swapping them would be noticed.
    TTexture* tex = CreateTexture(16, 8, 1 + 2);
    EXPECT_EQ(TextureWidth(tex), 16);
    EXPECT_EQ(TextureHeight(tex), 8);
    EXPECT_EQ(TextureName(tex), "");
    // Alpha zero with flag 2: the sprite is invisible.
    TexturedSprite(tex);
    EXPECT_TRUE(Near(Centre(*Frame()), {0, 0, 200}));
}

struct TextureBlendCase {
    const char* name;
    int blend;
    Rgb expected;   // a (0, 128, 255) texture on a full-bright (255, 128, 0) surface
};

class TextureBlendTest : public RenderTest,
                         public ::testing::WithParamInterface<TextureBlendCase> {};

TEST_P(TextureBlendTest, CombinesWithTheSurfaceColour) {
    ScratchDir dir;
    // With a single texel, filtering and texture coordinates cannot change the sampled colour. The
    // format has no alpha, so the texture is opaque.
    auto pix = TPixmap::Create(1, 1, PF_RGB888);
    pix->WritePixel(0, 0, 0xFF0080FF);
    ASSERT_TRUE(SavePixmapPNG(*pix, dir.File("t.png")));
    Camera();
    TTexture* tex = LoadTexture(dir.File("t.png"));
    TextureBlend(tex, GetParam().blend);
    TSprite* sprite = TexturedSprite(tex);
    EntityColor(sprite, 255, 128, 0);
    Rgb got = Centre(*Frame());
    EXPECT_TRUE(Near(got, GetParam().expected, 4)) << got;
}

// The numbers follow from the two colours. Multiply gives 128 * 128 / 255 = 64 in green, and
// multiply_2x doubles that to 128. Add reaches 256 in green and is capped at 255. Dot3 centres
// each channel around zero before summing the products: red and blue pull in opposite directions,
// the sum is negative and is cut to 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, TextureBlendTest,
    ::testing::Values(TextureBlendCase{"none", 0, {255, 128, 0}},
                      TextureBlendCase{"alpha", 1, {0, 128, 255}},
                      TextureBlendCase{"multiply", 2, {0, 64, 0}},
                      TextureBlendCase{"add", 3, {255, 255, 255}},
                      TextureBlendCase{"dot3", 4, {0, 0, 0}},
                      TextureBlendCase{"multiply_2x", 5, {0, 128, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A model's brush names its texture relative to the model's folder, often as the absolute path
// of the machine that made it.
class BrushTextureTest : public RenderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrushTextureTest, LoadsFromTheModelsFolder) {
    ScratchDir dir;
    auto pix = TPixmap::Create(1, 1, PF_RGB888);
    pix->WritePixel(0, 0, 0xFF30A050);
    ASSERT_TRUE(SavePixmapPNG(*pix, dir.File("rock.png")));
    Camera();
    TBrush brush;
    // The three lists run in parallel: entry 0 of each describes the same texture.
    brush.textureFiles = {GetParam()};
    brush.textureFlags = {1};
    // Mode 2 multiplies with the surface colour, and on a white surface this leaves the texture's
    // colour unchanged.
    brush.textureBlends = {2};
    brush.modelDir = dir.Path();
    TMesh* mesh = CreateMesh();
    TSurface* s = CreateSurface(mesh, &brush);
    const int v0 = AddVertex(s, -1, 1, 0), v1 = AddVertex(s, 1, 1, 0), v2 = AddVertex(s, 1, -1, 0);
    const int v3 = AddVertex(s, -1, -1, 0);
    // The two triangles share the diagonal v0 to v2 and run clockwise as the camera sees them.
    // Reversed, they would face away from it.
    AddTriangle(s, v0, v1, v2);
    AddTriangle(s, v0, v2, v3);
    PositionEntity(mesh, 0, 0, 4);
    EntityFX(mesh, 1);
    EXPECT_TRUE(Near(Centre(*Frame()), {0x30, 0xA0, 0x50}));
}

// All three names must lead to rock.png directly in the model's folder. The backslashes have to
// count as separators on Linux too, and the folders in the names do not exist there, so only the
// last part can be used.
INSTANTIATE_TEST_SUITE_P(Names, BrushTextureTest,
                         ::testing::Values("rock.png", "C:\\Art\\Cave\\rock.png",
                                           "textures/rock.png"));

TEST_F(RenderTest, WireframeDrawsOnlyEdgesAndLeaves2DFilled) {
    Camera();
    FlatCube(0, 0, 5, 255, 0, 0);
    // Counts pixels with strong red, so the green rectangle drawn later does not add to the
    // number.
    auto count = [](const TPixmap& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += PixelAt(p, x, y).r > 128;
        return n;
    };
    // Measured before Wireframe is switched on, as the reference for the filled cube.
    const int filled = count(*Frame());
    Wireframe(1);
    // The frame is put together by hand here, because the 2D rectangle must be drawn after the
    // scene and before the picture is grabbed.
    RenderWorld();
    BeginMax2D();
    SetColor(0, 255, 0);
    DrawRect(0, 0, 10, 10);
    EndMax2D();
    auto frame = GrabPixmap(0, 0, kCanvasW, kCanvasH);
    EXPECT_GT(count(*frame), 0);
    // Edges must be visible, but cover less than a third of the filled area.
    EXPECT_LT(count(*frame), filled / 3);
    EXPECT_TRUE(Near(PixelAt(*frame, 5, 5), {0, 255, 0}));
}

}  // namespace
