// The GLSL files are tuned for speed on a software renderer (loops that stop early, work
// skipped where it adds nothing); each tuned file must still draw exactly the bytes of its
// copy in reference/, the files as they were before. Every case draws both through the same
// bench and compares the pictures byte for byte, alpha included.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/shaders/effects.h"
#include "tests/shaders/gl_harness.h"
#include "tests/shaders/scenes.h"

namespace shadertest {
namespace {

// Empty when the pictures are equal; otherwise how many pixels differ and by how much.
std::string Difference(const Image& reference, const Image& tuned) {
    // Tested first, because two renders that both failed would otherwise compare as equal.
    if (reference.pixels.empty() || tuned.pixels.empty()) return "a picture is missing";
    // The loop below indexes both pictures with one offset, so they must have the same size.
    // Comparing the byte counts would not do: 240 x 136 and 136 x 240 have the same.
    if (reference.width != tuned.width || reference.height != tuned.height) return "sizes differ";
    int pixels = 0, worst = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < reference.pixels.size(); i += 4) {
        // The largest difference among the pixel's four channels; a pixel counts once however many
        // of its channels differ.
        int diff = 0;
        for (size_t c = 0; c < 4; ++c)
            diff = std::max(diff, std::abs(reference.pixels[i + c] - tuned.pixels[i + c]));
        if (diff == 0) continue;
        if (pixels++ == 0) {
            // Byte offset to position: at width 240, i = 1928 is pixel 482, which is column 2 of
            // row 2.
            firstX = static_cast<int>(i / 4) % reference.width;
            firstY = static_cast<int>(i / 4) / reference.width;
        }
        worst = std::max(worst, diff);
    }
    if (pixels == 0) return "";
    return std::to_string(pixels) + " pixels differ, by up to " + std::to_string(worst) +
           ", the first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
}

// ---- level shader --------------------------------------------------------------------------

std::vector<SceneLight> EightLights() {
    // The three room lights plus five make eight, which is all that LevelSettings::radius has room
    // for; a ninth would be written past its end in the test below.
    std::vector<SceneLight> lights = RoomLights();
    lights.push_back({eng::Vec3(-300, 100, 900), 140, 64, 20, 100});
    lights.push_back({eng::Vec3(200, -130, 40), 255, 255, 255, 12});  // reaches part of the floor
    lights.push_back({eng::Vec3(0, 0, 9000), 140, 64, 20, 64});       // beyond reach of all
    lights.push_back({eng::Vec3(-100, -100, 100), 255, 0, 0, 0});     // switched off
    lights.push_back({eng::Vec3(100, -100, 100), 0, 0, 255, -30});    // a negative radius
    return lights;
}

// One state to compare. A null change keeps the default settings and a null view the default
// camera. The maps are picked by a flag and not held here, since the cases are built before there
// is a GL context to make textures in.
struct LevelCase {
    const char* name;
    std::function<void(LevelSettings&)> change;
    std::function<void(Camera&)> view;
    std::vector<SceneLight> lights;
    bool flattenedFloor;
    bool blankMaps;
};

// Found by googletest through the argument's namespace; gives the case's name in the test output
// instead of a dump of its bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelShaderExactness : public ::testing::TestWithParam<LevelCase> {};

// Draws the case with both programs from the same settings, lights and maps, so that the shader
// folder is the only thing that differs between the two pictures.
TEST_P(LevelShaderExactness, DrawsTheBytesOfTheReference) {
    ASSERT_TRUE(InitGL());
    const Program* reference = CachedProgram("shader.vert", "shader.frag", ReferenceShaderDir());
    const Program* tuned = CachedProgram("shader.vert", "shader.frag");
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(tuned, nullptr);
    // Static, so the textures are made once for all cases, and inside the body, so that this
    // happens only after InitGL() has succeeded.
    static const TextureSet bricks = MakeBrickSet();
    static const TextureSet blank = MakeBlankSet();
    const LevelCase& c = GetParam();
    LevelSettings s;
    s.time = 7.3f;
    // The shader gets the radii through the settings, in the order of the lights. They are filled
    // in before the case's change, which may therefore override them.
    for (size_t i = 0; i < c.lights.size(); ++i) s.radius[i] = c.lights[i].radius;
    if (c.change) c.change(s);
    Camera camera;
    if (c.view) c.view(camera);
    const TextureSet& set = c.blankMaps ? blank : bricks;
    auto draw = [&](const Program& p) {
        return RenderRoom(p, s, camera, set, c.lights, 240, 136, c.flattenedFloor);
    };
    EXPECT_EQ(Difference(draw(*reference), draw(*tuned)), "") << c.name << ", room";
    // The panel adds a surface seen straight on and an alpha below 1, so that a fault in the alpha
    // channel shows as well. RenderPanel takes no camera: the case's view and flattened floor act
    // on the room alone.
    EXPECT_EQ(Difference(RenderPanel(*reference, s, set, c.lights, 0.6f),
                         RenderPanel(*tuned, s, set, c.lights, 0.6f)), "")
        << c.name << ", head-on panel";
}

void Grazing(Camera& c) {  // eleven units above the floor, looking along it
    c.pos = eng::Vec3(0, -130, -200);
    c.pitch = 3;
}
// Nearly straight down; the opposite extreme to Grazing for work that depends on the viewing
// angle.
void LookingDown(Camera& c) {  // the floor head-on
    c.pos = eng::Vec3(0, 200, 300);
    c.pitch = 89;
}
void Mirrored(Camera& c) { c.eye = EyeSpace::ZBackward; }

// Runs while googletest registers the tests, before any of them has called InitGL(), so nothing in
// it may need GL. The hand-written states come first, then one case for each absent map and two
// for each tone mapping model.
std::vector<LevelCase> LevelCases() {
    const std::vector<SceneLight> room = RoomLights(), eight = EightLights(), none;
    std::vector<LevelCase> cases = {
        {"as loaded", nullptr, nullptr, room, false, false},
        {"eight lights, in and out of reach", nullptr, nullptr, eight, false, false},
        {"eight lights, grazing", nullptr, Grazing, eight, true, false},
        {"eight lights, looking down", nullptr, LookingDown, eight, true, false},
        {"eight lights, mirrored eye space", nullptr, Mirrored, eight, false, false},
        {"no light", nullptr, nullptr, none, false, false},
        {"parallax off", [](LevelSettings& s) { s.flagPM = 0; }, nullptr, eight, false, false},
        {"parallax off, grazing", [](LevelSettings& s) { s.flagPM = 0; }, Grazing, room, true,
         false},
        {"narrow field of view, grazing", [](LevelSettings& s) { s.FOV = 90; }, Grazing, room,
         true, false},
        {"classic", [](LevelSettings& s) { s.flagPB = 0; }, nullptr, eight, false, false},
        {"classic, grazing", [](LevelSettings& s) { s.flagPB = 0; }, Grazing, eight, true, false},
        {"torch", [](LevelSettings& s) { s.flagTL = 1; s.LA = 8.4f; s.LB = 58; }, nullptr, eight,
         false, false},
        {"torch alone, classic",
         [](LevelSettings& s) { s.flagTL = 1; s.flagPB = 0; s.LA = 8.4f; s.LB = 58; }, Grazing,
         none, true, false},
        {"torch of no size", [](LevelSettings& s) { s.flagTL = 1; s.LB = 0; }, nullptr, room,
         false, false},
        {"fog off", [](LevelSettings& s) { s.flagFG = 0; }, nullptr, eight, false, false},
        {"thick fog", [](LevelSettings& s) { s.fogDensity = 3; s.fogRange = 200; }, nullptr,
         room, false, false},
        {"depth view", [](LevelSettings& s) { s.flagDM = 1; }, Grazing, room, true, false},
        {"normal view", [](LevelSettings& s) { s.TE = 1; }, Grazing, room, true, false},
        {"normal view, mirrored", [](LevelSettings& s) { s.TE = 1; }, Mirrored, room, false,
         false},
        {"green inverted", [](LevelSettings& s) { s.flagIN = 1; }, nullptr, eight, false, false},
        {"flicker", [](LevelSettings& s) { s.flicker = 3.5f; }, nullptr, eight, false, false},
        {"blank maps, flags off",
         [](LevelSettings& s) { s.texAL = s.texNM = s.texPR = s.texME = s.texEM = 0; }, nullptr,
         eight, false, true},
        {"blank maps, flags on", nullptr, Grazing, eight, true, true},
    };
    const char* mapNames[] = {"no albedo", "no normal map", "no properties", "no metalness",
                              "no emission"};
    // Member pointers in the order of mapNames, so that one loop can clear a different flag in
    // each case.
    int LevelSettings::*const flags[] = {&LevelSettings::texAL, &LevelSettings::texNM,
                                         &LevelSettings::texPR, &LevelSettings::texME,
                                         &LevelSettings::texEM};
    // Only the flag is cleared; the brick maps stay bound, so a file that reads a map in spite of
    // its flag gives itself away. The capture is by copy because the lambda outlives this
    // function.
    for (int m = 0; m < 5; ++m)
        cases.push_back({mapNames[m], [=](LevelSettings& s) { s.*flags[m] = 0; }, Grazing, eight,
                         true, false});
    const char* toneMaps[] = {"tone map none",     "tone map Filmic",     "tone map Simple",
                              "tone map Exposure", "tone map PBR",        "tone map Uncharted2",
                              "tone map S-Curve"};
    // The index is the flagTM value itself, 0 to 6, so the names must stay in that order. Each
    // model is drawn with flagPB on under eight lights, and with it off at a grazing view under
    // the room's lights.
    for (int t = 0; t < 7; ++t) {
        cases.push_back({toneMaps[t], [=](LevelSettings& s) { s.flagTM = t; }, nullptr, eight,
                         false, false});
        cases.push_back({toneMaps[t], [=](LevelSettings& s) { s.flagTM = t; s.flagPB = 0; },
                         Grazing, room, true, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(States, LevelShaderExactness, ::testing::ValuesIn(LevelCases()));

// ---- sprite effects and the gem ------------------------------------------------------------

TEST(EffectExactness, CampfireDrawsTheBytesOfTheReference) {
    // Without a context no render below could succeed, so the test stops here.
    ASSERT_TRUE(InitGL());
    // From the first loading tick to a blaze, fading out, and after hours of run time.
    const struct { float time, progress, fade; } states[] = {
        {5, 0, 1}, {5.4f, 10, 1}, {6, 60, 1}, {9, 400, 1}, {9.2f, 400, 0.55f},
        {9.3f, 400, 0.05f}, {9.4f, 400, 0}, {3605, 2000, 1}};
    // The reference is drawn first, matching the parameter order of Difference(); only the folder
    // argument sets the two renders apart.
    for (const auto& st : states)
        EXPECT_EQ(Difference(RenderCampfire(st.time, st.progress, st.fade, 320, 180,
                                            ReferenceShaderDir()),
                             RenderCampfire(st.time, st.progress, st.fade, 320, 180)), "")
            << "time " << st.time << ", progress " << st.progress << ", fade " << st.fade;
}

// Clock values at the start, soon after and past one hour, because a shortcut may agree at small
// times and part from the reference once rounding grows.
TEST(EffectExactness, FlamesDrawTheBytesOfTheReference) {
    ASSERT_TRUE(InitGL());
    for (const char* name : {"flame", "candle2"})
        for (float time : {0.0f, 2.7f, 3600.5f})
            EXPECT_EQ(Difference(RenderFlame(name, time, 128, 128, false, ReferenceShaderDir()),
                                 RenderFlame(name, time, 128, 128)), "")
                << name << " at " << time;
}

TEST(EffectExactness, GemDrawsTheBytesOfTheReference) {
    ASSERT_TRUE(InitGL());
    // Each variant starts from a fresh copy of the gem's settings, so that the depth and normal
    // views do not add up.
    LevelSettings depth = GemSettings(), normals = GemSettings(), noFog = GemSettings();
    depth.flagDM = 1;
    normals.TE = 1;
    noFog.flagFG = 0;
    // This variant turns two switches at once: fog off and another tone mapping model, the one
    // listed as Uncharted2 above.
    noFog.flagTM = 5;
    for (const LevelSettings& s : {GemSettings(), depth, normals, noFog})
        for (float time : {1.0f, 3600.5f})
            EXPECT_EQ(Difference(RenderGem(time, 128, 128, s, ReferenceShaderDir()),
                                 RenderGem(time, 128, 128, s)), "")
                << "gem at " << time;
}

}  // namespace
}  // namespace shadertest
