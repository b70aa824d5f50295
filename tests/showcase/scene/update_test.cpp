// The fixed update step: torch modes, the glows and engine lights of the nearest eight, mouse
// look, walking and the sphere.
#include <cmath>
#include <cstdint>

#include "engine/src/scene.h"
#include "scene_fixture.h"

using namespace velmora;
using scenetest::AddTestLight;
using scenetest::Fake;
using scenetest::SceneTest;

namespace {

class UpdateTest : public SceneTest {};

TEST_F(UpdateTest, TorchOffSetsTheSteadyValues) {
    flagTL = 0;
    UpdateTick();
    EXPECT_FLOAT_EQ(LA, 128);
    EXPECT_FLOAT_EQ(LB, 64);
    // These two differ with the torch on, where both become 0.5, so each mode has to set them
    // anew.
    EXPECT_FLOAT_EQ(ambFactor, 0.25f);
    EXPECT_FLOAT_EQ(fogDensity, 1.0f);
    EXPECT_FLOAT_EQ(flickerLevel, 1.0f);
}

TEST_F(UpdateTest, TorchOnFlickersWithTheTimerAndOneDrawPerStep) {
    flagTL = 1;
    for (int t : {0, 17, 35, 69, 100, 240, 1000}) {
        SCOPED_TRACE("timer tick " + std::to_string(t));
        Fake().timerTicks = t;
        // Replaying the seed gives the draw that the step must have taken.
        SeedRnd(11);
        // A draw from 0 to 0.1, with the bounds given high first. The step must use the same
        // bounds to arrive at the same flicker.
        const double r = Rnd(0.1, 0);
        const double deg = 0.017453292519943295;
        // The two waves take the timer tick as an angle in degrees, hence the factor. At tick 0
        // the sine is 0 and the level is (1 + r) * 4, between 4 and 4.4.
        const float expected = static_cast<float>(
            (1 + r + std::sin(2.6f * t * deg) * std::cos(1.5f * t * deg)) * 4);
        SeedRnd(11);
        UpdateTick();
        EXPECT_FLOAT_EQ(flickerLevel, expected);
        EXPECT_GE(flickerLevel, 0);
        // The extremes of the formula: the product of the waves lies in -1 to 1, so the level runs
        // from (1 + 0 - 1) * 4 = 0 to (1 + 0.1 + 1) * 4 = 8.4.
        EXPECT_LE(flickerLevel, 8.4f);
        EXPECT_FLOAT_EQ(LA, 2 * flickerLevel);
        EXPECT_FLOAT_EQ(LB, 10 * flickerLevel + 16);
        EXPECT_FLOAT_EQ(ambFactor, 0.5f);
        EXPECT_FLOAT_EQ(fogDensity, 0.5f);
        // No light objects: the flicker was the step's only draw.
        const double next = Rnd(0.1, 0);
        SeedRnd(11);
        Rnd(0.1, 0);
        EXPECT_EQ(next, Rnd(0.1, 0));
    }
}

TEST_F(UpdateTest, StepCountsItselfAndAdvancesTheStepClock) {
    tickTime = 1000;
    const int renders = tickFPS->renders;
    UpdateTick();
    UpdateTick();
    // A step adds 16 ms, so two steps lead from 1000 to 1032.
    EXPECT_EQ(tickTime, 1032);
    EXPECT_EQ(tickFPS->renders, renders + 2);
    // The step clock wraps with the millisecond clock, 2^31 ms after system start.
    tickTime = INT32_MAX - 5;
    UpdateTick();
    // INT32_MAX - 5 + 16 is 11 past the largest value, and the first of those 11 lands on
    // INT32_MIN, which leaves INT32_MIN + 10.
    EXPECT_EQ(tickTime, INT32_MIN + 10);
}

// Lights at 100, 200 and 900 units in front of the camera: d = 0, 0.125 and 1.
TEST_F(UpdateTest, GlowAndPowerFollowTheNormalisedDistance) {
    // Added farthest first, so the sorted order below can only come from the step.
    TLights& farL = AddTestLight(0, 0, 900, 64);
    TLights& midL = AddTestLight(0, 0, 200, 64);
    TLights& nearL = AddTestLight(0, 0, 100, 64);
    UpdateTick();

    struct Expect {
        TLights* light;
        float size, alpha, power;
    };
    // With d the normalised distance, the glow size is 128 * sqrt(1 - d): 128 for the nearest,
    // about 119.7 at d = 0.125 and 0 for the farthest. The power of the farthest light drops to a
    // quarter of its range, 64 to 16, while the middle one still has all of it.
    for (const Expect& e : {Expect{&nearL, 128, 1, 64},
                            Expect{&midL, static_cast<float>(std::sqrt(0.875) * 128),
                                   static_cast<float>(std::sqrt(16.0 / 15)), 64},
                            Expect{&farL, 0, 0.5f, 16}}) {
        SCOPED_TRACE("light at " + std::to_string(e.light->dist));
        EXPECT_NEAR(e.light->glow->sprite.scaleX, e.size, 1e-3);
        EXPECT_NEAR(e.light->glow->sprite.scaleY, e.size, 1e-3);
        EXPECT_NEAR(e.light->glow->alpha, e.alpha, 1e-5);
        EXPECT_FLOAT_EQ(e.light->power, e.power);
    }
    // Sorted nearest first; the engine lights and radii follow that order.
    std::vector<TLights*> order;
    for (auto& l : lightList) order.push_back(l.get());
    EXPECT_EQ(order, (std::vector<TLights*>{&nearL, &midL, &farL}));
    const float zs[] = {100, 200, 900};
    const float powers[] = {64, 64, 16};
    for (int p = 0; p < 3; ++p) {
        EXPECT_FLOAT_EQ(EntityZ(engineLights[p], 1), zs[p]);
        // The radius may differ from the power by up to one percent either way, so a power of 64
        // allows 63.36 to just under 64.64.
        EXPECT_GE(lightradius[p], powers[p] * 0.99f);
        EXPECT_LT(lightradius[p], powers[p] * 1.01f);
    }
}

TEST_F(UpdateTest, NoSpreadOrDistanceOutsideTheSpanStaysFinite) {
    // A single light: no spread between nearest and farthest.
    TLights& only = AddTestLight(0, 0, 300, 40);
    // Nearest and farthest are equal, so a plain normalisation would divide by zero. The light has
    // to count as the nearest: full size, alpha and power.
    UpdateTick();
    EXPECT_FLOAT_EQ(only.glow->sprite.scaleX, 128);
    EXPECT_FLOAT_EQ(only.glow->alpha, 1);
    EXPECT_FLOAT_EQ(only.power, 40);

    // A light that moved beyond the previous farthest distance counts as the farthest.
    TLights& other = AddTestLight(0, 0, 400, 40);
    // This step sets the span to 300 to 400, which the next one still uses after the move.
    UpdateTick();
    PositionEntity(other.pivot, 0, 0, 5000, 0);
    // Unlimited, d would be (5000 - 300) / 100 = 47, and the root of 1 - d would not be a number.
    // Held at 1 it gives size 0, alpha 0.5 and a quarter of the range, 10.
    UpdateTick();
    EXPECT_FLOAT_EQ(other.glow->sprite.scaleX, 0);
    EXPECT_FLOAT_EQ(other.glow->alpha, 0.5f);
    EXPECT_FLOAT_EQ(other.power, 10);
    for (const auto& l : lightList) {
        EXPECT_TRUE(std::isfinite(l->glow->sprite.scaleX));
        EXPECT_TRUE(std::isfinite(l->glow->alpha));
        EXPECT_TRUE(std::isfinite(l->power));
    }
}

TEST_F(UpdateTest, GlowSitsTowardsTheCameraAndIsOrderedByDistance) {
    struct Case {
        float z;
        int order;
        float glowZ;
    };
    // The glow moves towards the camera by the root of twice the distance: 512 - sqrt(1024) = 480
    // and 8 - sqrt(16) = 4. The order changes at exactly 512, which 511.9 and 512 check from both
    // sides.
    for (const Case& c : {Case{511.9f, -1, 511.9f - std::sqrt(2 * 511.9f)},
                          Case{512, 0, 480}, Case{8, -1, 4}}) {
        SCOPED_TRACE("light at " + std::to_string(c.z));
        lightList.clear();
        TLights& l = AddTestLight(0, 0, c.z, 64);
        // A second, farther light gives the step a real span of distances.
        AddTestLight(0, 0, 2000, 64);
        UpdateTick();
        EXPECT_EQ(l.glow->order, c.order);
        EXPECT_NEAR(EntityZ(l.glow, 1), c.glowZ, 1e-3);
        EXPECT_NEAR(EntityX(l.glow, 1), 0, 1e-4);
    }
}

TEST_F(UpdateTest, ColoursReachGlowBrightenedAndLightAndIndicatorAsTheyAre) {
    TLights& l = AddTestLight(0, 0, 100, 64, {255, 128, 0});
    UpdateTick();
    // The glow gets one and a half times the colour and is not cut off at 255: 255 becomes 382.5
    // and 128 becomes 192.
    EXPECT_FLOAT_EQ(l.glow->r, 382.5f);
    EXPECT_FLOAT_EQ(l.glow->g, 192);
    EXPECT_FLOAT_EQ(l.glow->b, 0);
    EXPECT_FLOAT_EQ(engineLights[0]->light.r, 255);
    EXPECT_FLOAT_EQ(engineLights[0]->light.g, 128);
    EXPECT_FLOAT_EQ(engineLights[0]->light.b, 0);
    EXPECT_FLOAT_EQ(l.dummy->r, 255);
    EXPECT_FLOAT_EQ(l.dummy->g, 128);
}

TEST_F(UpdateTest, FlickerShiftsPowerOfFlickeringLightsOnly) {
    AddLight(nullptr, nullptr, {0, 0, 100}, 128, std::make_shared<std::array<int, 3>>(), 1, 6,
             {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    TLights& flickering = *lightList.back();
    TLights& steady = AddTestLight(0, 0, 900, 64);
    // sin(450°)·cos(225°) < 0: the offset lowers the range, d falls below 0 and counts as 0.
    shaderTime = 1.25f;
    UpdateTick();
    // sin 450° is 1 and cos 225° about -0.707, so the offset is 12 * -0.707, about -8.49, and the
    // power comes to about 119.5. The flicker argument of 1 switches the offset on and the 6 sets
    // its strength.
    const float f = static_cast<float>(2 * 6 * std::sin(2.5 * M_PI) * std::cos(1.25 * M_PI));
    EXPECT_LT(f, -8);
    EXPECT_NEAR(flickering.power, 128 + f, 1e-4);
    EXPECT_FLOAT_EQ(flickering.glow->sprite.scaleX, 128);
    // The steady light is the farthest and keeps exactly a quarter of its range, so the flicker of
    // its neighbour has not leaked into it.
    EXPECT_FLOAT_EQ(steady.power, 16);
}

TEST_F(UpdateTest, OnlyTheFirstEightDriveAndFewerLeaveTheRestAlone) {
    for (int i = 0; i < 3; ++i) AddTestLight(0, 0, 100.f * (i + 1), 64);
    for (int p = 3; p < 8; ++p) {
        // Marker values that a step would not produce by itself. If they are still there
        // afterwards, the step did not touch the slots without a light.
        lightradius[p] = -7;
        PositionEntity(engineLights[p], 1, 2, 3, 0);
    }
    UpdateTick();
    for (int p = 3; p < 8; ++p) {
        EXPECT_FLOAT_EQ(lightradius[p], -7);
        EXPECT_FLOAT_EQ(EntityZ(engineLights[p], 0), 3);
    }

    lightList.clear();
    for (int i = 0; i < 10; ++i) AddTestLight(0, 0, 100.f * (i + 1), 64);
    UpdateTick();
    // The ten lights were added by rising distance, so the order holds after sorting and index 8
    // is the light at 900. The first star reaches the owning pointer, the second the light.
    TLights& ninth = **std::next(lightList.begin(), 8);
    EXPECT_FLOAT_EQ(ninth.power, 0);                   // measured only
    EXPECT_FLOAT_EQ(ninth.dist, 900);
    EXPECT_FLOAT_EQ(ninth.glow->sprite.scaleX, 1);     // as the template left it
}

TEST_F(UpdateTest, VisibilityAndIndicatorsShowAndHideTheParts) {
    AddLight(flameSprite, nullptr, {0, 0, 100}, 64, std::make_shared<std::array<int, 3>>(), 0, 1,
             {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    TLights& hidden = *lightList.back();
    AddLight(flameSprite, nullptr, {0, 0, 200}, 64, std::make_shared<std::array<int, 3>>(), 0, 1,
             {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    TLights& shown = *lightList.back();

    indicators = 1;
    UpdateTick();
    // The last argument of AddLight hides both the model copy and the glow, while the indicator
    // follows the indicators switch alone. That is why the dummy of the hidden light shows here.
    EXPECT_TRUE(EntityHidden(hidden.sprite));
    EXPECT_TRUE(EntityHidden(hidden.glow));
    EXPECT_FALSE(EntityHidden(shown.sprite));
    EXPECT_FALSE(EntityHidden(shown.glow));
    EXPECT_FALSE(EntityHidden(hidden.dummy));
    // The hidden light is the nearer one, so it gets the first engine light although nothing of it
    // is drawn.
    EXPECT_FLOAT_EQ(EntityZ(engineLights[0], 1), 100);  // an invisible light still drives

    indicators = 0;
    UpdateTick();
    EXPECT_TRUE(EntityHidden(hidden.dummy));
    EXPECT_TRUE(EntityHidden(shown.dummy));
}

TEST_F(UpdateTest, ModelCopyTurnsOnlyAboutItsVerticalAxisToTheCamera) {
    AddLight(flameSprite, nullptr, {100, 50, 100}, 64, std::make_shared<std::array<int, 3>>(), 0,
             1, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    TLights& l = *lightList.back();
    UpdateTick();
    // The light is 50 units above the camera, so aiming at it fully would need a pitch. Zero pitch
    // and roll show that only the yaw was used.
    EXPECT_NEAR(EntityPitch(l.sprite, 0), 0, 1e-3);
    EXPECT_NEAR(EntityRoll(l.sprite, 0), 0, 1e-3);
    // Its forward axis points horizontally back at the camera at the origin.
    TFormVector(0, 0, 1, l.sprite, nullptr);
    // The way back to the camera on the ground is (-100, -100), which at length 1 is -0.707 on
    // both axes.
    EXPECT_NEAR(TFormedX(), -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(TFormedY(), 0, 1e-4);
    EXPECT_NEAR(TFormedZ(), -std::sqrt(0.5f), 1e-4);
}

TEST_F(UpdateTest, MouseLookTurnsThenDecaysAndRecentres) {
    Fake().pointerX = 500;  // 100 px right of the centre (400, 300)
    Fake().pointerY = 310;  // 10 px below it
    // 100 px turn the view by -30 degrees in the first step. The pointer is then centred and adds
    // nothing more, and the leftover turn shrinks to 0.3 of itself each step: -9, -2.7, -0.81.
    const float yaws[] = {-30, -39, -41.7f, -42.51f};
    for (float yaw : yaws) {
        UpdateTick();
        EXPECT_NEAR(yawAngle, yaw, 1e-3);
        EXPECT_EQ(Fake().pointerX, 400);
        EXPECT_EQ(Fake().pointerY, 300);
    }
    for (int i = 0; i < 40; ++i) UpdateTick();
    // The steps add up to -30 / (1 - 0.3) = -300 / 7. The 10 px downwards give 3 degrees at first
    // and 30 / 7 in the end. After 44 steps the remainder is far below the tolerance.
    EXPECT_NEAR(yawAngle, -300.0f / 7, 1e-3);
    EXPECT_NEAR(pitchAngle, 30.0f / 7, 1e-3);
    EXPECT_NEAR(EntityPitch(camera, 0), pitchAngle, 1e-3);
    TFormVector(0, 0, 1, cameraYaw, nullptr);  // forward after yaw θ: (−sin θ, 0, cos θ)
    EXPECT_NEAR(TFormedX(), -std::sin(yawAngle * M_PI / 180), 1e-4);
    EXPECT_NEAR(TFormedZ(), std::cos(yawAngle * M_PI / 180), 1e-4);
}

TEST_F(UpdateTest, PointerAtTheOriginSkipsMouseLook) {
    Fake().pointerX = 0;
    Fake().pointerY = 0;
    mouseDX = 5;
    mouseDY = 7;
    UpdateTick();
    // The whole mouse part is skipped: the stored movement neither turns the view nor decays. A
    // fresh FakeInput has its pointer at the origin, so tests that leave it there run without
    // mouse look.
    EXPECT_FLOAT_EQ(mouseDX, 5);
    EXPECT_FLOAT_EQ(mouseDY, 7);
    EXPECT_FLOAT_EQ(yawAngle, 0);
    EXPECT_EQ(Fake().pointerX, 0);  // not recentred
}

TEST_F(UpdateTest, WalkingMovesAlongTheYawOnly) {
    struct Case {
        std::vector<int> held;
        float x, z;
    };
    // Each held key adds its own 6.4 units. Two keys at right angles therefore give 6.4 on both
    // axes, a longer way than one key alone, and opposite keys cancel out.
    const std::vector<Case> cases = {
        {{87}, 0, 6.4f},       {{83}, 0, -6.4f},     {{68}, 6.4f, 0},   {{65}, -6.4f, 0},
        {{87, 68}, 6.4f, 6.4f}, {{87, 83}, 0, 0},    {{}, 0, 0},
    };
    for (const Case& c : cases) {
        // Back to the origin, so each case measures one step and not the sum of the cases before.
        PositionEntity(cameraYaw, 0, 0, 0, 0);
        Fake().keysDown.clear();
        for (int key : c.held) Fake().keysDown[key] = 1;
        UpdateTick();
        EXPECT_NEAR(EntityX(cameraYaw, 1), c.x, 1e-4);
        EXPECT_NEAR(EntityZ(cameraYaw, 1), c.z, 1e-4);
    }
    // Looking down does not tilt the walk; a yaw of 90 turns forward to −X.
    PositionEntity(cameraYaw, 0, 0, 0, 0);
    RotateEntity(camera, 60, 0, 0, 0);
    yawAngle = 0;
    // The yaw is set on the pivot directly. With the pointer at the origin mouse look is skipped,
    // so the step does not overwrite this turn from yawAngle.
    RotateEntity(cameraYaw, 0, 90, 0, 0);
    Fake().keysDown = {{87, 1}};
    UpdateTick();
    EXPECT_NEAR(EntityX(cameraYaw, 1), -6.4f, 1e-4);
    // The camera is pitched by 60 degrees, so a walk along its own forward axis would change the
    // height.
    EXPECT_NEAR(EntityY(cameraYaw, 1), 0, 1e-4);
    EXPECT_NEAR(EntityZ(cameraYaw, 1), 0, 1e-4);
}

TEST_F(UpdateTest, SphereTurnsAWhisperEachStep) {
    for (int i = 0; i < 10; ++i) UpdateTick();
    // Ten steps make -1 degree, so a step turns the sphere by -0.1.
    EXPECT_NEAR(EntityYaw(sphere, 0), -1, 1e-4);
}

TEST(ShowcaseMaths, NormalizeMapsAndClamps) {
    EXPECT_FLOAT_EQ(Normalize(5, 0, 10, 100, 200, 0), 150);
    // The last argument switches clamping. Without it 20 is mapped past the end, 100 + 2 * 100 =
    // 300; with it the result stops at 200, and -5 stops at 100 instead of 50.
    EXPECT_FLOAT_EQ(Normalize(20, 0, 10, 100, 200, 0), 300);
    EXPECT_FLOAT_EQ(Normalize(20, 0, 10, 100, 200, 1), 200);
    EXPECT_FLOAT_EQ(Normalize(-5, 0, 10, 100, 200, 1), 100);
}

TEST(ShowcaseMaths, InterpolationsHitTheirEnds) {
    EXPECT_FLOAT_EQ(CosineInterpolate(2, 6, 0), 2);
    EXPECT_FLOAT_EQ(CosineInterpolate(2, 6, 0.5f), 4);
    EXPECT_FLOAT_EQ(CosineInterpolate(2, 6, 1), 6);
    // A quarter of the way the weight is (1 - cos 45°) / 2, about 0.146, so the result is about
    // 2.59 where a straight line would give 3.
    EXPECT_FLOAT_EQ(CosineInterpolate(2, 6, 0.25f), static_cast<float>(2 + 4 * (1 - std::sqrt(0.5)) / 2));
    // Through 0, 1, 2, 3 the cubic is the straight line between y1 and y2.
    EXPECT_FLOAT_EQ(CubicInterpolate(0, 1, 2, 3, 0), 1);
    EXPECT_FLOAT_EQ(CubicInterpolate(0, 1, 2, 3, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(CubicInterpolate(0, 1, 2, 3, 1), 2);
    // The curve runs between the two middle values, and the outer ones shape its slope. Between 0
    // and 0 with outer values of 1 it dips to -0.25, so results can leave the range of the inputs.
    EXPECT_FLOAT_EQ(CubicInterpolate(1, 0, 0, 1, 0.5f), -0.25f);
}

}  // namespace
