// Cameras on the CPU: the projection against hand-worked pixels, CameraProject against the
// clip matrix the GPU side loads, and the view-volume test.
#include <cmath>

#include "engine_test_util.h"

namespace {

class CameraTest : public EngineTest {};

// At zoom 1 a 640-pixel width gives x = 320 + 320 * x / z and y = 240 - 320 * y / z. So (-5, 0,
// 10) lands at 320 - 160 = 160, and a height of 7.5 at the same depth lands at 240 - 240 = 0. The
// viewport's corner at 100, 50 is not added.
TEST_F(CameraTest, CameraProjectGivesViewportPixels) {
    TCamera* cam = CreateCamera();
    CameraViewport(cam, 100, 50, 640, 480);  // pixels are counted from this corner
    struct Case {
        eng::Vec3 p;
        float x, y;
    } cases[] = {
        {{0, 0, 10}, 320, 240},
        {{10, 0, 10}, 640, 240},     // zoom 1: 90 degrees across the width
        {{-5, 0, 10}, 160, 240},
        {{0, 7.5f, 10}, 320, 0},     // the height spans 3/4 of the width's angle
        {{0, -3.75f, 10}, 320, 360},
        {{0, 0, -10}, 0, 0},         // behind the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        // The result is kept by the engine and read through the Projected calls, so each
        // projection has to be checked before the next one.
        CameraProject(cam, c.p.x, c.p.y, c.p.z);
        EXPECT_NEAR(ProjectedX(), c.x, 1e-3);
        EXPECT_NEAR(ProjectedY(), c.y, 1e-3);
    }
    CameraZoom(cam, 2);
    // Zoom 2 doubles the offset from the centre: 320 + 2 * 320 * 5 / 10 = 640, the right edge.
    CameraProject(cam, 5, 0, 10);
    EXPECT_NEAR(ProjectedX(), 640, 1e-3);
}

TEST_F(CameraTest, CameraProjectAgreesWithTheClipMatrix) {
    // The camera hangs below a moved and turned parent, so the view matrix agrees only if it takes
    // in the whole parent chain.
    TPivot* rig = CreatePivot();
    PositionEntity(rig, 30, -20, 5);
    RotateEntity(rig, 0, 35, 0);
    TCamera* cam = CreateCamera(rig);
    RotateEntity(cam, 15, 0, 5);
    CameraViewport(cam, 0, 0, 1280, 720);
    CameraZoom(cam, 1.6f);
    CameraRange(cam, 0.5f, 5000);
    // The view stands on the right, so a point is first brought into camera space and then
    // projected.
    const eng::Mat4 clip = eng::CameraProjection(cam) * eng::CameraView(cam);
    const eng::Vec3 points[] = {{30, -20, 100}, {-40, 0, 80}, {0, -60, 200}, {10, 0, 60}};
    for (const eng::Vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        float c[4];
        for (int r = 0; r < 4; ++r)
            c[r] = clip.at(r, 0) * p.x + clip.at(r, 1) * p.y + clip.at(r, 2) * p.z + clip.at(r, 3);
        // A point behind the camera projects to 0, 0 instead of following the formula, and w is a
        // divisor below, so the points must lie in front.
        ASSERT_GT(c[3], 0);
        CameraProject(cam, p.x, p.y, p.z);
        EXPECT_NEAR(ProjectedX(), (c[0] / c[3] + 1) * 0.5f * 1280, 1e-2);
        // Clip y points up while pixel rows count down, hence the 1 - y; the x line above needs no
        // such flip.
        EXPECT_NEAR(ProjectedY(), (1 - c[1] / c[3]) * 0.5f * 720, 1e-2);
        EXPECT_NEAR(ProjectedZ(), c[3], 1e-3);  // clip w is the distance along the view axis
    }
}

TEST_F(CameraTest, ClipDepthRunsFromNearToFar) {
    TCamera* cam = CreateCamera();
    CameraRange(cam, 2, 400);
    const eng::Mat4 p = eng::CameraProjection(cam);
    for (float z : {2.0f, 400.0f}) {
        // The points lie on the view axis, so x and y are zero and only the z and constant columns
        // contribute.
        const float cz = p.at(2, 2) * z + p.at(2, 3), cw = p.at(3, 2) * z + p.at(3, 3);
        // Near must map to -1 and far to 1. Comparing z with 2 is exact, as the value comes
        // straight from the list.
        EXPECT_NEAR(cz / cw, z == 2 ? -1 : 1, 1e-5);
    }
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsOwnZ) {
    TCamera* cam = CreateCamera();
    RotateEntity(cam, 0, 90, 0);  // now looking along -X
    CameraProject(cam, -10, 0, 0);
    EXPECT_NEAR(ProjectedX(), 320, 1e-3);
    EXPECT_NEAR(ProjectedY(), 240, 1e-3);
    CameraProject(cam, -10, 0, 5);  // world +Z is the camera's right
    EXPECT_GT(ProjectedX(), 320);
}

// At depth 50 the view reaches 50 to each side and 37.5 up and down. The side planes slant by 45
// degrees, so the cube at -51.2 is 1.2 / 1.414 = 0.85 outside the left one and the cube at -53 is
// 2.12 outside. The cube at z -0.5 is 1.5 before the near plane. The cases therefore need a
// bounding radius between 1.5 and 2.12 for the unscaled cube.
TEST_F(CameraTest, EntityInViewTestsPointsAndBoundingSpheres) {
    TCamera* cam = CreateCamera();  // 640 x 480, zoom 1, range 1..1000
    struct Case {
        const char* what;
        bool mesh;
        eng::Vec3 pos;
        float scale;
        int expected;
    } cases[] = {
        {"pivot ahead", false, {0, 0, 50}, 1, 1},
        {"pivot behind", false, {0, 0, -50}, 1, 0},
        {"pivot off to the left", false, {-60, 0, 50}, 1, 0},
        {"pivot past far", false, {0, 0, 1001}, 1, 0},
        {"cube whose centre is off screen but reaches in", true, {-51.2f, 0, 50}, 1, 1},
        {"cube wholly off screen", true, {-53, 0, 50}, 1, 0},
        {"scaled cube reaching in", true, {-60, 0, 50}, 8, 1},
        {"cube just behind the near plane", true, {0, 0, -0.5f}, 1, 1},
        {"cube above the view", true, {0, 45, 50}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pivot cases are decided by position alone, the cube cases by position and size.
        TEntity* e = c.mesh ? CreateCube() : CreatePivot();
        PositionEntity(e, c.pos.x, c.pos.y, c.pos.z);
        // The scale has to reach the bounding sphere: at -60 the centre is 7.07 outside the left
        // plane, and only the cube scaled by 8 reaches that far.
        ScaleEntity(e, c.scale, c.scale, c.scale);
        EXPECT_EQ(EntityInView(e, cam), c.expected);
    }
}

}  // namespace
