// The 2D layer over the 3D image: image fonts and the default font, ovals, blend modes, scale.
#include "tests/render/render_fixture.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool IsInk(Rgb c) { return c.r > 100 || c.g > 100 || c.b > 100; }

// Text drawn white on black over a cleared canvas.
std::unique_ptr<TPixmap> DrawWhite(const std::string& text, float x, float y) {
    RenderWorld();
    BeginMax2D();
    DrawText(text, x, y);
    EndMax2D();
    return GrabPixmap(0, 0, kCanvasW, kCanvasH);
}

struct TextCase {
    int size;
    float scale;
};

class TextScaleTest : public RenderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextScaleTest, LandsWhereItsWidthAndHeightSay) {
    const float scale = GetParam().scale;
    TImageFont* font = LoadImageFont(kFont, GetParam().size, 4);
    ASSERT_NE(font, nullptr);
    SetImageFont(font);
    Camera();
    SetScale(scale, scale);
    const std::string text = "HXH";
    const float x = 10, y = 12;
    Box ink = BoundsOf(*DrawWhite(text, x, y), IsInk);
    ASSERT_FALSE(ink.empty());
    const float w = TextWidth(text) * scale, h = TextHeight(text) * scale;
    // The measures are unscaled; the ink lies inside the scaled box from (x, y) and fills most
    // of its width (the side bearings are small) and the capital height of its line.
    EXPECT_GE(ink.x0, x - 1);
    EXPECT_LE(ink.x1, x + w + 1);
    EXPECT_GE(ink.y0, y - 1);
    EXPECT_LE(ink.y1, y + h + 1);
    EXPECT_GT(ink.w(), 0.8f * w);
    EXPECT_GT(ink.h(), 0.5f * h);
    EXPECT_LT(ink.x0, x + 0.1f * w);
}

// The overlay's 64-pixel font at a quarter, the loading message at double size.
INSTANTIATE_TEST_SUITE_P(Scales, TextScaleTest,
                         ::testing::Values(TextCase{64, 0.25f}, TextCase{20, 2}));

TEST_F(RenderTest, Utf8TextAndTheDegreeSign) {
    SetImageFont(LoadImageFont(kFont, 64, 4));
    const std::string degree = "\xC2\xB0";
    EXPECT_GT(TextWidth(degree), 0);
    EXPECT_EQ(TextWidth("120" + degree), TextWidth("120") + TextWidth(degree));
    // Malformed bytes measure as one replacement character each, never as several letters.
    EXPECT_EQ(TextWidth("\xC2"), TextWidth("\xEF\xBF\xBD"));
    Camera();
    SetScale(1, 1);
    // The degree sign is a small ring high in the line, not a missing-glyph box.
    Box ink = BoundsOf(*DrawWhite(degree, 20, 10), IsInk);
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.y1, 10 + TextHeight(degree) / 2);
    EXPECT_LT(ink.w(), TextWidth(degree));
}

TEST_F(RenderTest, DefaultFontWhenNoneIsLoaded) {
    Camera();
    SetImageFont(nullptr);
    const std::string text = "FPS: 60";
    EXPECT_GT(TextWidth(text), 0);
    EXPECT_GT(TextHeight(text), 0);
    SetScale(2, 2);
    Box ink = BoundsOf(*DrawWhite(text, 5, 5), IsInk);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.x0, 5);
    EXPECT_LE(ink.x1, 5 + 2 * TextWidth(text));
    EXPECT_LE(ink.y1, 5 + 2 * TextHeight(text));
    EXPECT_GT(ink.w(), TextWidth(text));
    // Characters it does not have still draw (as '?'), and never read past its table.
    EXPECT_EQ(TextWidth("\t\xC2\xB0"), TextWidth("??"));
}

TEST_F(RenderTest, MissingFontGivesNullAndOneLine) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadImageFont("/nonexistent/Acorn.otf", 64, 4), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("/nonexistent/Acorn.otf"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST_F(RenderTest, OvalFillsItsBoxScaledAboutItsCorner) {
    Camera();
    RenderWorld();
    BeginMax2D();
    SetColor(255, 0, 0);
    DrawOval(20, 30, 40, 20);
    SetScale(0.25f, 0.25f);
    SetColor(0, 255, 0);
    DrawOval(100, 30, 40, 20);
    EndMax2D();
    auto frame = GrabPixmap(0, 0, kCanvasW, kCanvasH);
    Box red = BoundsOf(*frame, [](Rgb c) { return c.r > 128; });
    EXPECT_NEAR(red.x0, 20, 1);
    EXPECT_NEAR(red.w(), 40, 1);
    EXPECT_NEAR(red.y0, 30, 1);
    EXPECT_NEAR(red.h(), 20, 1);
    EXPECT_TRUE(Near(PixelAt(*frame, 21, 31), {0, 0, 0}));   // outside the ellipse, inside its box
    Box green = BoundsOf(*frame, [](Rgb c) { return c.g > 128; });
    EXPECT_NEAR(green.x0, 100, 1);
    EXPECT_NEAR(green.w(), 10, 1);
    EXPECT_NEAR(green.h(), 5, 1);
}

struct Blend2DCase {
    const char* name;
    int blend;
    float alpha;
    Rgb expected;   // a (200, 100, 0) rectangle over a (100, 100, 200) background
};

class Blend2DTest : public RenderTest, public ::testing::WithParamInterface<Blend2DCase> {};

TEST_P(Blend2DTest, Mixes) {
    const Blend2DCase c = GetParam();
    TCamera* cam = Camera();
    CameraClsColor(cam, 100, 100, 200);
    RenderWorld();
    BeginMax2D();
    SetBlend(c.blend);
    SetAlpha(c.alpha);
    SetColor(200, 100, 0);
    DrawRect(10, 10, 20, 20);
    EndMax2D();
    Rgb got = PixelAt(*GrabPixmap(0, 0, kCanvasW, kCanvasH), 20, 20);
    EXPECT_TRUE(Near(got, c.expected)) << c.name << ": " << got;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Blend2DTest,
    ::testing::Values(Blend2DCase{"solid_ignores_alpha", 1, 0.5f, {200, 100, 0}},
                      Blend2DCase{"mask_drops_low_alpha", 2, 0.4f, {100, 100, 200}},
                      Blend2DCase{"mask_keeps_high_alpha", 2, 0.6f, {200, 100, 0}},
                      Blend2DCase{"alpha", 3, 0.5f, {150, 100, 100}},
                      Blend2DCase{"light_adds", 4, 0.5f, {200, 150, 200}},
                      Blend2DCase{"shade_multiplies", 5, 1, {78, 39, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, TwoDOverThreeDLeavesTheNextRenderDepthTested) {
    Camera();
    // Made far first: only the depth test puts the near one in front.
    FlatCube(0, 0, 9, 0, 0, 255);
    FlatCube(0, 0, 5, 255, 0, 0);
    RenderWorld();
    BeginMax2D();
    SetColor(0, 255, 0);
    DrawRect(0, 0, kCanvasW, 10);
    EndMax2D();
    auto frame = Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, kCanvasW / 2, kCanvasH / 2), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(*frame, 2, 2), {0, 0, 0}));
}

}  // namespace
