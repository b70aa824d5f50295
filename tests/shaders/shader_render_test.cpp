// Renders the GLSL files offscreen, fed as the engine feeds them, and checks the pictures: the
// pairs link on the driver, the level shader keeps every uniform alive, looks the same in
// either eye-space convention, ignores a map whose presence flag is 0, and its switches and
// parameters act in the documented direction; the flames rise from the bottom centre into
// transparent black, the loading campfire grows, saturates and fades out, the gem glows green.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/shaders/effects.h"
#include "tests/shaders/gl_harness.h"
#include "tests/shaders/scenes.h"

namespace shadertest {
namespace {

// A plain average of red, green and blue on the 0..255 scale, without weights for the eye; enough
// to order two pictures by brightness. The rectangle is half-open, as in Image::Mean.
double Luminance(const Image& image, int x0, int y0, int x1, int y1) {
    double mean[4];
    image.Mean(x0, y0, x1, y1, mean);
    return (mean[0] + mean[1] + mean[2]) / 3;
}

double Luminance(const Image& image) { return Luminance(image, 0, 0, image.width, image.height); }

// For regions that are no rectangle: where(x, y) picks the pixels, and their average brightness is
// returned. A region without pixels gives 0, so a test that expects it to be the brighter one
// fails instead of passing by accident.
double MeanWhere(const Image& image, const std::function<bool(int, int)>& where) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (where(x, y)) {
                const Rgba p = image.At(x, y);
                sum += (p.r + p.g + p.b) / 3.0;
                ++n;
            }
    return n ? sum / n : 0;
}

// The default radii are all 0, which leaves every light off; this copies in those of RoomLights().
// The order must match, since Room() below passes the same list and the index ties a radius to its
// light.
LevelSettings Lit() {
    LevelSettings s;
    const std::vector<SceneLight> lights = RoomLights();
    for (size_t i = 0; i < lights.size(); ++i) s.radius[i] = lights[i].radius;
    return s;
}

// Shared ground for the level shader's tests. The tests hand Room() and Panel() changed settings
// and compare the pictures, so program, lights and picture size are fixed here, and a difference
// can come only from what the test itself varied.
class LevelShader : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use program_
    // without a check of their own.
    void SetUp() override {
        ASSERT_TRUE(InitGL());
        program_ = CachedProgram("shader.vert", "shader.frag");
        ASSERT_NE(program_, nullptr);
        // Made once for the whole run. The members below copy only the texture ids, so a test may
        // swap entries in its own set without touching the textures.
        static const TextureSet bricks = MakeBrickSet();
        static const TextureSet blank = MakeBlankSet();
        bricks_ = bricks;
        blank_ = blank;
    }

    // Always under RoomLights(). A null set means the bricks; the radii still come from s, so
    // settings without Lit() draw the room with those lights off.
    Image Room(const LevelSettings& s, const Camera& camera = Camera(), bool flattened = false,
               const TextureSet* set = nullptr) const {
        return RenderRoom(*program_, s, camera, set ? *set : bricks_, RoomLights(), 192, 108,
                          flattened);
    }

    // Unlike Room() it takes the lights from the caller, who must also put their radii into s.
    Image Panel(const LevelSettings& s, const std::vector<SceneLight>& lights,
                float alpha = 1) const {
        return RenderPanel(*program_, s, bricks_, lights, alpha);
    }

    const Program* program_ = nullptr;
    TextureSet bricks_, blank_;
};

TEST(ShaderPrograms, EveryPairLinksOnTheDriver) {
    ASSERT_TRUE(InitGL());
    const char* pairs[][2] = {{"shader.vert", "shader.frag"},
                              {"plasma.vert", "plasma.frag"},
                              {"flame.vert", "flame.frag"},
                              {"candle2.vert", "candle2.frag"},
                              {"loader/loader.vert", "loader/campfire.frag"}};
    for (const auto& pair : pairs) {
        // Loaded directly and not through CachedProgram, so that the log can go into the failure
        // message; each program is deleted at the end of its turn.
        Program p;
        EXPECT_TRUE(p.Load(pair[0], pair[1])) << pair[0] << " + " << pair[1] << "\n" << p.Log();
    }
}

TEST_F(LevelShader, KeepsEveryUniformTheShowcaseSets) {
    // A uniform the compiler dropped is one whose switch does nothing.
    std::vector<std::string> names = {
        "colorMap", "normalMap", "propMap", "metallicMap", "emissionMap", "texAL", "texNM",
        "texPR", "texME", "texEM", "flagDM", "flagFG", "flagPB", "flagTM", "flagTL", "flagPM",
        "flagIN", "TE", "time", "timed", "flicker", "fogRange", "fogDensity", "ambFactor", "FOV",
        "LA", "LB", "LC", "XA", "XB", "gamma", "levelscale", "texscale", "texoffset",
        "resolution", "fogColor"};
    // The elements of a struct array have no common location: each is asked for by its full name,
    // from lightradius[0].Float to lightradius[7].Float.
    for (int i = 0; i < 8; ++i) names.push_back("lightradius[" + std::to_string(i) + "].Float");
    for (const std::string& name : names) EXPECT_TRUE(program_->HasUniform(name)) << name;
}

TEST_F(LevelShader, LooksTheSameWhicheverWayTheEyeSpaceRuns) {
    struct Case {
        const char* name;
        std::function<void(LevelSettings&)> change;
    };
    const Case cases[] = {
        {"lit", [](LevelSettings&) {}},
        {"classic", [](LevelSettings& s) { s.flagPB = 0; }},
        {"torch only", [](LevelSettings& s) {
             // All radii go to 0, so that the carried torch is the only light left and its own use
             // of eye space is what gets compared.
             s.flagTL = 1; s.LA = 8.4f; s.LB = 58; for (float& r : s.radius) r = 0; }},
        {"normal view", [](LevelSettings& s) { s.TE = 1; }},
        {"depth view", [](LevelSettings& s) { s.flagDM = 1; }},
    };
    for (const Case& c : cases) {
        // Fresh settings in each turn, so that no case inherits the switches of the one before.
        LevelSettings s = Lit();
        c.change(s);
        Camera forward, backward;
        backward.eye = EyeSpace::ZBackward;
        // The largest difference is used, so no pixel may stray. Three steps of 255 leave room for
        // rounding, as the two conventions reach the same value through different arithmetic.
        EXPECT_LE(MaxAbsDifference(Room(s, forward), Room(s, backward)), 3) << c.name;
    }
}

TEST_F(LevelShader, ShadesAFlattenedFloorByItsFace) {
    // The level's floor is squashed by a zero y scale; its normals must still point up
    // when the camera looks down on it.
    Camera camera;
    camera.pitch = 35;
    const LevelSettings s = Lit();
    const Image flattened = Room(s, camera, true), plain = Room(s, camera, false);
    // The mean is tested, not the maximum, so a few pixels along edges may differ. Over 192 x 108
    // x 3 = 62208 channels, 0.5 allows a total of 31104, which is about 122 channels going from
    // black to full.
    EXPECT_LT(MeanAbsDifference(flattened, plain), 0.5);
}

// Each map is tried against a blank one twice. With the flag at 0 the pictures must be identical;
// with it at 1 they must differ clearly, which proves that the first result was not equal merely
// because the map never shows.
TEST_F(LevelShader, UsesAMapOnlyWhileItsPresenceFlagIsSet) {
    struct Case {
        const char* name;
        int map;
        int LevelSettings::*flag;
    };
    const Case cases[] = {{"albedo", 0, &LevelSettings::texAL},
                          {"normal", 1, &LevelSettings::texNM},
                          {"properties", 2, &LevelSettings::texPR},
                          {"metallic", 3, &LevelSettings::texME},
                          {"emission", 4, &LevelSettings::texEM}};
    for (const Case& c : cases) {
        // A copy with a single map exchanged; the other four stay the bricks' own.
        TextureSet without = bricks_;
        without.maps[c.map] = blank_.maps[c.map];
        LevelSettings s = Lit();
        s.*c.flag = 0;
        EXPECT_EQ(MaxAbsDifference(Room(s, Camera(), false, &bricks_),
                                   Room(s, Camera(), false, &without)), 0)
            << c.name << " map read while its flag is 0";
        s.*c.flag = 1;
        EXPECT_GT(MaxAbsDifference(Room(s, Camera(), false, &bricks_),
                                   Room(s, Camera(), false, &without)), 20)
            << c.name << " map has no visible effect while its flag is 1";
    }
}

// Works on the panel because one texel is one pixel there, so the position of a pixel tells which
// bevel it shows.
TEST_F(LevelShader, NormalMapTiltsTheBevelsTowardsTheLight) {
    // Adjacent bevels across a mortar line face opposite ways; the one facing the light must be
    // brighter although it lies a little farther from the light.
    LevelSettings s;
    // Parallax would shift the texels away from the positions computed below. Fog and the other
    // maps would add brightness differences that have nothing to do with the normals.
    s.flagPM = 0;
    s.flagFG = 0;
    s.texPR = s.texME = s.texEM = 0;
    s.radius[0] = 400;
    // Where panel pixel (x, y) lies in its brick (bricks of 128 x 64, rows offset by half):
    // the upper bevels face up, the lower ones down, the right ones right, the left ones left.
    auto bx = [](int x, int y) { return (x + 64 * ((y / 64) % 2)) % 128; };
    auto by = [](int y) { return y % 64; };
    // These two keep 16 pixels away from the corners, where a horizontal and a vertical bevel meet
    // and the facing is mixed.
    auto across = [&](int x, int y) { return bx(x, y) >= 16 && bx(x, y) < 112; };
    auto along = [&](int y) { return by(y) >= 16 && by(y) < 48; };
    // Rows 1..3 up against rows 0..2 down: each pair meets at one mortar line.
    auto faceUp = [&](int x, int y) { return y >= 64 && by(y) >= 5 && by(y) < 9 && across(x, y); };
    auto faceDown = [&](int x, int y) { return y < 192 && by(y) >= 55 && by(y) < 59 && across(x, y); };
    auto faceRight = [&](int x, int y) { return along(y) && bx(x, y) >= 119 && bx(x, y) < 123; };
    auto faceLeft = [&](int x, int y) { return along(y) && bx(x, y) >= 5 && bx(x, y) < 9; };

    struct Case {
        const char* name;
        eng::Vec3 light;
        // Inverting green turns the vertical part of the normal over, so under the same light from
        // above the case expects the two sets in exchanged roles.
        int invertGreen;
        std::function<bool(int, int)> lit, unlit;
    };
    // Each light is 50 units in front of the wall, which stands at 200, and 350 to one side. The
    // light thus comes in at a low angle, where a small tilt of the normal changes the brightness
    // strongly.
    const Case cases[] = {
        {"light above", eng::Vec3(0, 350, 150), 0, faceUp, faceDown},
        {"light above, green inverted", eng::Vec3(0, 350, 150), 1, faceDown, faceUp},
        {"light right", eng::Vec3(350, 0, 150), 0, faceRight, faceLeft},
        {"light left", eng::Vec3(-350, 0, 150), 0, faceLeft, faceRight},
    };
    for (const Case& c : cases) {
        s.flagIN = c.invertGreen;
        // The radius of 400 matches s.radius[0]; the other slots stay 0.
        const Image image = Panel(s, {{c.light, 255, 255, 255, 400}});
        EXPECT_GT(MeanWhere(image, c.lit), MeanWhere(image, c.unlit) + 10) << c.name;
    }
}

// Each case names a change that must darken the room and one that must brighten it, and the mean
// brightness of the two pictures is compared. This catches a parameter that has an effect but in
// the wrong direction, which the test of the switches further down would let through.
TEST_F(LevelShader, ParametersActInTheirDocumentedDirection) {
    struct Case {
        const char* name;
        std::function<void(LevelSettings&)> dimmer, brighter;
    };
    // Used first in the ambient and torch cases, so that the bright room lights do not drown the
    // small change being measured.
    auto noLights = [](LevelSettings& s) { for (float& r : s.radius) r = 0; };
    const Case cases[] = {
        {"ambFactor", [&](LevelSettings& s) { noLights(s); s.ambFactor = 0.25f; },
                      [&](LevelSettings& s) { noLights(s); s.ambFactor = 1.0f; }},
        {"flicker stirs the lights", [](LevelSettings& s) { s.flicker = 1; },
                                     [](LevelSettings& s) { s.flicker = 8; }},
        {"XA strength", [](LevelSettings& s) { s.XA = 4; }, [](LevelSettings& s) { s.XA = 8; }},
        {"LC falloff", [](LevelSettings& s) { s.LC = 2; }, [](LevelSettings& s) { s.LC = 1.5f; }},
        {"light radius", [](LevelSettings& s) { s.radius[0] = 64; },
                         [](LevelSettings& s) { s.radius[0] = 128; }},
        {"torch", [&](LevelSettings& s) { noLights(s); },
                  [&](LevelSettings& s) { noLights(s); s.flagTL = 1; s.LA = 8.4f; s.LB = 58; }},
        {"torch strength LA", [&](LevelSettings& s) { noLights(s); s.flagTL = 1; s.LA = 4; s.LB = 58; },
                              [&](LevelSettings& s) { noLights(s); s.flagTL = 1; s.LA = 12; s.LB = 58; }},
        {"torch radius LB", [&](LevelSettings& s) { noLights(s); s.flagTL = 1; s.LA = 8; s.LB = 30; },
                            [&](LevelSettings& s) { noLights(s); s.flagTL = 1; s.LA = 8; s.LB = 90; }},
    };
    for (const Case& c : cases) {
        LevelSettings a = Lit(), b = Lit();
        // Fog mixes in a colour of its own and would weaken the differences. It is switched off
        // before the case's changes run, so they could still turn it on.
        a.flagFG = b.flagFG = 0;
        c.dimmer(a);
        c.brighter(b);
        EXPECT_GT(Luminance(Room(b)), Luminance(Room(a)) + 1.0) << c.name;
    }
}

// Expects equality to the last bit: a light that is off must not leave so much as a rounding step
// in the picture.
TEST_F(LevelShader, SwitchedOffLightsAddNothing) {
    LevelSettings none = Lit();
    for (float& r : none.radius) r = 0;
    LevelSettings torchWithoutStrength = none;
    torchWithoutStrength.flagTL = 1;
    torchWithoutStrength.LA = 0;
    torchWithoutStrength.LB = 16;
    EXPECT_EQ(MaxAbsDifference(Room(none), Room(torchWithoutStrength)), 0);
    // Torch mode off: LA and LB still hold values, and they must not light anything.
    LevelSettings torchOff = none;
    torchOff.LA = 128;
    torchOff.LB = 64;
    EXPECT_EQ(MaxAbsDifference(Room(none), Room(torchOff)), 0);
}

// The light stands at z = -100 and the panel at 200, which makes the 300 units, more than twice
// the radius of 128. So the radius must not act as a hard limit.
TEST_F(LevelShader, LightsReachAFewHundredUnits) {
    // A torch-sized light 300 units in front of the wall still lights it clearly.
    LevelSettings s;
    s.flagFG = 0;
    s.radius[0] = 128;
    const std::vector<SceneLight> light = {{eng::Vec3(0, 0, -100), 140, 64, 20, 128}};
    // The same light is passed in both renders and only its radius in the settings goes to 0; what
    // ambient light gives is in both pictures and cancels out.
    LevelSettings dark = s;
    dark.radius[0] = 0;
    // The middle 64 x 64 pixels, the part of the wall straight ahead of the light.
    EXPECT_GT(Luminance(Panel(s, light), 96, 96, 160, 160),
              Luminance(Panel(dark, light), 96, 96, 160, 160) + 20);
}

TEST_F(LevelShader, FogPullsDistantSurfacesToTheFogColour) {
    LevelSettings thick;
    thick.radius[0] = 128;
    // So dense that the fog should cover the wall completely. Every colour channel must then
    // average to the fog colour, 8, 16 and 32 on the 0..255 scale, within one step.
    thick.fogDensity = 20;
    const std::vector<SceneLight> light = {{eng::Vec3(0, 0, 100), 140, 64, 20, 128}};
    double fogged[4];
    Panel(thick, light).Mean(0, 0, 256, 256, fogged);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(fogged[c], thick.fogColor[c] * 255, 1.0) << c;

    LevelSettings clear = thick;
    clear.flagFG = 0;
    double unfogged[4];
    Panel(clear, light).Mean(0, 0, 256, 256, unfogged);
    // Without fog the wall must show its own light again, which rules out that it was merely dark.
    // Red is tested because it is the strongest channel of this light.
    EXPECT_GT(unfogged[0], fogged[0] + 20);
}

TEST_F(LevelShader, DepthViewIsGreyAndDarkensWithDistance) {
    LevelSettings s;
    s.flagDM = 1;
    // No lights at all: the depth view has to depend on distance alone.
    const Image image = Panel(s, {});
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{128, 128}, {2, 2}, {250, 40}}) {
        const Rgba p = image.At(x, y);
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
    }
    // The panel's centre is nearer the eye than its corners.
    EXPECT_GT(image.At(128, 128).r, image.At(2, 2).r + 5);
    EXPECT_GT(image.At(128, 128).r, 60);
}

// Seven models make 21 pairs, and each pair must differ on average over the whole room. A value
// that fell through to another model's branch would give a difference of 0.
TEST_F(LevelShader, ToneMappingModelsAreDistinct) {
    std::vector<Image> images;
    for (int tm = 0; tm < 7; ++tm) {
        LevelSettings s = Lit();
        s.flagTM = tm;
        images.push_back(Room(s));
    }
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            EXPECT_GT(MeanAbsDifference(images[a], images[b]), 0.5) << a << " vs " << b;
}

// Asks only for some visible effect, in no particular direction: a single channel that differs by
// more than 8 is enough.
TEST_F(LevelShader, SwitchesChangeThePicture) {
    struct Case {
        const char* name;
        bool torch;  // the change acts on the carried torch
        std::function<void(LevelSettings&)> change;
    };
    const Case cases[] = {
        {"flagPB", false, [](LevelSettings& s) { s.flagPB = 0; }},
        {"flagPM", false, [](LevelSettings& s) { s.flagPM = 0; }},
        {"flagFG", false, [](LevelSettings& s) { s.flagFG = 0; }},
        {"TE", false, [](LevelSettings& s) { s.TE = 1; }},
        {"XB", false, [](LevelSettings& s) { s.flagPB = 0; s.XB = 16; }},
        {"gamma", false, [](LevelSettings& s) { s.gamma = 0.45f; }},
        {"texscale", false, [](LevelSettings& s) { s.texscale[0] = 0.5f; }},
        {"texoffset", false, [](LevelSettings& s) { s.texoffset[1] = 0.3f; }},
        {"timed", false, [](LevelSettings& s) { s.time = 0.7f; }},
        {"FOV", true, [](LevelSettings& s) { s.FOV = 90; }},
        {"time", true, [](LevelSettings& s) { s.time = 1.3f; }},
        {"levelscale", true, [](LevelSettings& s) { s.levelscale = 256; }},
    };
    for (const Case& c : cases) {
        LevelSettings a = Lit();
        // Set in the base picture too, so that a torch case measures its own change and not the
        // torch being switched on.
        a.flagTL = c.torch ? 1 : 0;
        a.LA = 8;
        a.LB = 58;
        LevelSettings b = a;
        c.change(b);
        EXPECT_GT(MaxAbsDifference(Room(a), Room(b)), 8) << c.name;
    }
}

// The parallax height comes from the properties map. While the map is in use the switch must show;
// once texPR is 0 in both settings, flagPM is the only thing left that differs and it must change
// nothing.
TEST_F(LevelShader, ParallaxNeedsTheHeightMap) {
    LevelSettings on = Lit(), off = Lit();
    off.flagPM = 0;
    EXPECT_GT(MeanAbsDifference(Room(on), Room(off)), 1.0);
    on.texPR = off.texPR = 0;
    EXPECT_EQ(MaxAbsDifference(Room(on), Room(off)), 0);
}

TEST_F(LevelShader, PassesTheEntityAlphaThrough) {
    const Image image = Panel(Lit(), RoomLights(), 0.5f);
    // Half of 255 is 127.5, so either 127 or 128 is a correct rounding.
    EXPECT_NEAR(image.At(128, 128).a, 128, 1);
}

// ---- flames ------------------------------------------------------------------------------

class Flame : public ::testing::TestWithParam<const char*> {
protected:
    // Stops each flame test early when there is no context, before it would judge a picture that
    // could not be drawn.
    void SetUp() override { ASSERT_TRUE(InitGL()); }
};

struct Mass {
    double total = 0, x = 0, y = 0;  // brightness and its centroid, in 0..1 of the picture
};

// Each pixel counts with the sum of its colour channels, taken at its centre. At width 96 the
// first and last columns lie at 0.5 / 96 and 95.5 / 96, so a symmetric picture comes out at
// exactly 0.5. Row 0 is the top, hence a larger y is lower down.
Mass MassOf(const Image& image) {
    Mass m;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.At(x, y);
            const double w = p.r + p.g + p.b;
            m.total += w;
            m.x += w * (x + 0.5) / image.width;
            m.y += w * (y + 0.5) / image.height;
        }
    // A black picture keeps a centroid of (0, 0) instead of dividing by zero; callers should look
    // at total first.
    if (m.total > 0) m.x /= m.total, m.y /= m.total;
    return m;
}

TEST_P(Flame, RisesFromTheBottomCentre) {
    for (float t : {0.0f, 1.7f, 40.0f}) {
        const Mass m = MassOf(RenderFlame(GetParam(), t, 96, 128));
        // A black or missing picture has no centroid worth testing, so the test ends here.
        ASSERT_GT(m.total, 0) << "t " << t;
        // 0.08 of the width is between 7 and 8 pixels, room for the flame to sway.
        EXPECT_NEAR(m.x, 0.5, 0.08) << "t " << t;
        EXPECT_GT(m.y, 0.5) << "t " << t << ": the flame's mass is not in the lower half";
        // Turned over (v from the bottom) it hangs from the top: the orientation matters.
        EXPECT_LT(MassOf(RenderFlame(GetParam(), t, 96, 128, true)).y, 0.5) << "t " << t;
    }
}

// Looks at the four corners and at both sides halfway up. Alpha has to be 0 as well, or the edges
// of the sprite would show as a dark rectangle when it is blended over the scene.
TEST_P(Flame, IsTransparentBlackAroundTheFlame) {
    const Image image = RenderFlame(GetParam(), 2.5f, 96, 128);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {95, 0}, {0, 127},
                                                                 {95, 127}, {2, 64}, {93, 64}}) {
        const Rgba p = image.At(x, y);
        // No channel is negative, so a sum of 0 means that all four are 0.
        EXPECT_EQ(p.r + p.g + p.b + p.a, 0) << x << "," << y;
    }
}

TEST_P(Flame, KeepsMovingAfterHoursOfRunTime) {
    // The shader clock counts seconds since start-up; noise that loses precision on a large
    // clock freezes or turns blocky.
    for (float t : {1.0f, 3 * 3600.0f, 10 * 3600.0f}) {
        const Image now = RenderFlame(GetParam(), t, 96, 128);
        EXPECT_GT(MeanAbsDifference(now, RenderFlame(GetParam(), t + 0.2f, 96, 128)), 0.2) << t;
        // The total brightness must also stay within 30 percent of that at one second, as noise
        // that breaks down could still move while the flame dies or flares.
        EXPECT_NEAR(MassOf(now).total / MassOf(RenderFlame(GetParam(), 1.0f, 96, 128)).total, 1.0,
                    0.3) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Sprites, Flame, ::testing::Values("flame", "candle2"));

TEST(TorchFlame, ItsTonguesTravelUpwards) {
    ASSERT_TRUE(InitGL());
    // The vertical shift that best maps one frame onto the next, a moment later.
    const Image a = RenderFlame("flame", 3.0f, 96, 128), b = RenderFlame("flame", 3.04f, 96, 128);
    int best = 0;
    double bestError = 1e300;
    for (int shift = -8; shift <= 8; ++shift) {
        double error = 0;
        // Sixteen rows are left out at the top and bottom. With shifts up to 8 the second picture
        // is read from row 8 to 119, always inside its 128 rows, and every shift is judged on the
        // same number of pixels.
        for (int y = 16; y < 112; ++y)
            for (int x = 0; x < 96; ++x) {
                // A feature at row y of the first frame is looked for at y - shift in the second.
                // Rows count downwards, so a positive shift means that it rose.
                const Rgba p = a.At(x, y), q = b.At(x, y - shift);
                error += std::abs(p.r - q.r) + std::abs(p.g - q.g);
            }
        // On a tie the earlier, smaller shift stays. Two identical black pictures would therefore
        // give -8 and fail, not pass.
        if (error < bestError) bestError = error, best = shift;
    }
    EXPECT_GT(best, 0) << "features move down the picture";
}

// ---- loading campfire --------------------------------------------------------------------

TEST(Campfire, GrowsWithProgressAndSettles) {
    ASSERT_TRUE(InitGL());
    auto brightness = [](float progress) {
        return Luminance(RenderCampfire(6.0f, progress, 1.0f, 160, 90));
    };
    // The steps are sampled where the fire still grows; 400 and 800 below lie far beyond them,
    // where twice the progress must make almost no difference.
    const double start = brightness(0), early = brightness(10), later = brightness(60);
    EXPECT_GT(early, start);
    EXPECT_GT(later, early + 1);
    // Hundreds of loading steps must not blow it out: the growth saturates.
    EXPECT_NEAR(brightness(800), brightness(400), 0.5);
}

TEST(Campfire, CoversTheScreenWhileLoadingAndFadesToTransparentBlack) {
    ASSERT_TRUE(InitGL());
    const Image loading = RenderCampfire(6.0f, 60.0f, 1.0f, 160, 90);
    const Image gone = RenderCampfire(6.0f, 60.0f, 0.0f, 160, 90);
    double mean[4];
    loading.Mean(0, 0, 160, 90, mean);
    // No channel can exceed 255, so a mean of exactly 255 requires every pixel to be opaque, and
    // nothing behind the loading screen shows through.
    EXPECT_EQ(mean[3], 255);
    gone.Mean(0, 0, 160, 90, mean);
    // Alpha is included: at fade 0 every byte must be 0, not just the colours, so that the picture
    // blends away completely.
    for (double channel : mean) EXPECT_EQ(channel, 0);
    // A value in between must already be dimmer, which rules out a fade that holds full brightness
    // until it reaches 0.
    EXPECT_LT(Luminance(RenderCampfire(6.0f, 60.0f, 0.4f, 160, 90)), Luminance(loading));
}

TEST(Campfire, Animates) {
    ASSERT_TRUE(InitGL());
    // Progress and fade are held fixed; a tenth of a second on the clock is all that may change
    // the picture.
    EXPECT_GT(MeanAbsDifference(RenderCampfire(6.0f, 60.0f, 1.0f, 160, 90),
                                RenderCampfire(6.1f, 60.0f, 1.0f, 160, 90)), 0.2);
}

// ---- gem ---------------------------------------------------------------------------------

TEST(Gem, GlowsInItsVertexColourAndMoves) {
    ASSERT_TRUE(InitGL());
    const Image image = RenderGem(1.0f, 128, 128);
    double mean[4];
    image.Mean(0, 0, 128, 128, mean);
    // The gem fills only part of the view and the mean covers all of it, so the absolute limit is
    // low. The two ratios below carry the colour test: green must be more than twice red and more
    // than twice blue.
    EXPECT_GT(mean[1], 1.0);
    EXPECT_GT(mean[1], 2 * mean[0]);
    EXPECT_GT(mean[1], 2 * mean[2]);
    // The corner lies outside the crystal and must stay black, so no glow may spill over the whole
    // view.
    const Rgba corner = image.At(0, 0);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    EXPECT_GT(MeanAbsDifference(image, RenderGem(1.5f, 128, 128)), 0.1);
}

}  // namespace
}  // namespace shadertest
