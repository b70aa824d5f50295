// Start-up pieces that stand alone: the zoom for a field of view, the camera rig, the engine
// lights, and how many fixed update steps a main-loop pass owes the clock.
#include <climits>

#include "engine/src/scene.h"
#include "spine_fixture.h"

namespace spinetest {
namespace {

using namespace velmora;

TEST(FovToZoom, MatchesTheCameraZoomsOfBothFieldsOfView) {
    EXPECT_EQ(FovToZoom(90.0f), 1.0f);               // exactly, as the F5 switch relies on it
    EXPECT_FLOAT_EQ(FovToZoom(120.0f), 0.57735026f);
    EXPECT_FLOAT_EQ(FovToZoom(60.0f), 1.7320508f);
}

// The settings block as the program loads, read before any test can change it.
struct LoadValues {
    std::vector<int> ints;
    std::vector<float> floats;
};
LoadValues ReadSettings() {
    return {{flagDM, flagFG, flagPB, flagTM, flagPM, flagAL, flagNM, flagPR, flagME, flagEM,
             workflow, indicators, flagTL, TE, flagIN, wireframe, vsync, screenshot,
             fogColor[0], fogColor[1], fogColor[2]},
            {FOV, fogRange, fogDensity, ambFactor, velmora::gamma, levelscale, texScale, LA, LB, LC, XA,
             XB, flickerLevel, shaderTime, resolutionX, resolutionY, lightradius[0],
             lightradius[1], lightradius[2], lightradius[3], lightradius[4], lightradius[5],
             lightradius[6], lightradius[7]}};
}
const LoadValues atLoad = ReadSettings();

TEST(SettingsBlock, StartsWithTheDocumentedValues) {
    // flagDM flagFG flagPB flagTM flagPM, the five texture flags, workflow indicators flagTL
    // TE flagIN, wireframe vsync screenshot, fogColor (set at start-up).
    const std::vector<int> ints = {0, 1, 1, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    // FOV fogRange fogDensity ambFactor gamma levelscale texScale LA LB LC XA XB flickerLevel
    // shaderTime resolutionX resolutionY, the eight light radii.
    const std::vector<float> floats = {120.0f, 0.0f, 0.1f, 1.0f, 0.66f, 128.0f, 1.0f, 64.0f,
                                       1024.0f, 1.5f, 8.0f, 1024.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(atLoad.ints, ints);
    EXPECT_EQ(atLoad.floats, floats);
}

using StartupTest = SpineTest;

TEST_F(StartupTest, CameraRigStandsAtTheStartSpotLookingBack) {
    CreateCameraRig();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(GetParent(cameraYaw), cameraBase);
    EXPECT_EQ(GetParent(camera), cameraYaw);
    EXPECT_EQ(GetParent(cameraBase), nullptr);

    EXPECT_FLOAT_EQ(EntityX(cameraBase), -128.0f);
    EXPECT_FLOAT_EQ(EntityY(cameraBase), -32.0f);
    EXPECT_FLOAT_EQ(EntityZ(cameraBase), -160.0f);
    EXPECT_NEAR(std::abs(EntityYaw(cameraBase)), 180.0f, 1e-3f);

    EXPECT_FLOAT_EQ(camera->camera.nearZ, 0.1f);
    EXPECT_FLOAT_EQ(camera->camera.farZ, 3072.0f);
    EXPECT_FLOAT_EQ(camera->camera.zoom, 0.57735026f);
    EXPECT_EQ(camera->camera.clsR, 8.0f);
    EXPECT_EQ(camera->camera.clsG, 16.0f);
    EXPECT_EQ(camera->camera.clsB, 32.0f);
}

TEST_F(StartupTest, EightPointLightsHangUnderAnUnmovedPivot) {
    CreateEngineLights();
    ASSERT_NE(lightPivot, nullptr);
    EXPECT_EQ(CountChildren(lightPivot), 8);
    for (TLight* light : engineLights) {
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(GetParent(light), lightPivot);
        EXPECT_EQ(light->light.type, 2);
    }
    EXPECT_EQ(EntityX(lightPivot, 1), 0.0f);
}

TEST(DueUpdateSteps, CountsWholeStepsSinceTheStepClock) {
    struct Case {
        int32_t tickTime, clock;
        int steps;
    };
    const Case cases[] = {
        {1000 - 16, 1000 + 5000, 313},               // 5 s of loading: floor(5000 / 16) + 1
        {1000, 1015, 0},                             // less than one step
        {1000, 1016, 1},
        {1000, 1000 + 47, 2},
        {1000, 990, 0},                              // clock behind the step clock: none
        {INT32_MAX - 10, INT32_MIN + 21, 2},         // 32 ms across the wrap of the clock
    };
    for (const Case& c : cases) {
        tickTime = c.tickTime;
        EXPECT_EQ(DueUpdateSteps(c.clock), c.steps) << c.tickTime << " -> " << c.clock;
    }
}

}  // namespace
}  // namespace spinetest
