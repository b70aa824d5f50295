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
