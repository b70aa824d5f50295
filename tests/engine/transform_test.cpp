// Transforms against hand-worked values: rotation directions, parent chains with scale,
// moving between spaces, pointing and aligning.
#include <cmath>

#include "engine_test_util.h"

namespace {

constexpr float kTol = 1e-4f;

float Rad(float deg) { return deg * 3.14159265f / 180; }

struct AxisCase {
    float pitch, yaw, roll;
    eng::Vec3 local;
    eng::Vec3 world;
};

class TransformTest : public EngineTest {};

TEST_F(TransformTest, RotationsTurnAxesTheDocumentedWay) {
    const float s30 = std::sin(Rad(30)), c30 = std::cos(Rad(30));
    const float s20 = std::sin(Rad(20)), c20 = std::cos(Rad(20));
    const AxisCase cases[] = {
        {0, 90, 0, {0, 0, 1}, {-1, 0, 0}},   // positive yaw turns left
        {0, 30, 0, {0, 0, 1}, {-s30, 0, c30}},
        {90, 0, 0, {0, 0, 1}, {0, -1, 0}},   // positive pitch looks down
        {0, 0, 90, {0, 1, 0}, {-1, 0, 0}},   // roll tips up towards -X
        {20, 30, 0, {0, 0, 1}, {-s30 * c20, -s20, c30 * c20}},
        // roll is applied first: the rolled X axis then goes through pitch and yaw
        {0, 90, 90, {1, 0, 0}, {0, 1, 0}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw << " roll " << c.roll);
        TPivot* p = CreatePivot();
        RotateEntity(p, c.pitch, c.yaw, c.roll);
        EXPECT_VEC_NEAR(WorldAxis(p, c.local), c.world.x, c.world.y, c.world.z, kTol);
    }
}

TEST_F(TransformTest, AnglesReadBackAsSet) {
    const float angles[][3] = {{20, 30, 40}, {-45, 170, -100}, {80, -120, 10}, {0, -179, 0}};
    TPivot* parent = CreatePivot();
    RotateEntity(parent, 0, 40, 0);
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        TPivot* p = CreatePivot(parent);
        RotateEntity(p, a[0], a[1], a[2]);
        EXPECT_NEAR(EntityPitch(p), a[0], 1e-3);
        EXPECT_NEAR(EntityYaw(p), a[1], 1e-3);
        EXPECT_NEAR(EntityRoll(p), a[2], 1e-3);
        // Set in world space under a turned parent, read back in world space.
        RotateEntity(p, a[0], a[1], a[2], 1);
        EXPECT_NEAR(EntityPitch(p, 1), a[0], 1e-3);
        EXPECT_NEAR(EntityYaw(p, 1), a[1], 1e-3);
        EXPECT_NEAR(EntityRoll(p, 1), a[2], 1e-3);
    }
}

TEST_F(TransformTest, ParentChainAppliesPositionRotationAndScale) {
    // parent: at (10,0,0), yaw 90 (local +X -> world +Z), scale 2
    TPivot* parent = CreatePivot();
    PositionEntity(parent, 10, 0, 0);
    RotateEntity(parent, 0, 90, 0);
    ScaleEntity(parent, 2, 2, 2);
    TPivot* child = CreatePivot(parent);
    PositionEntity(child, 1, 0, 0);
    ScaleEntity(child, 1, 1, 3);
    TPivot* grandchild = CreatePivot(child);
    PositionEntity(grandchild, 0, 0, 1);

    EXPECT_VEC_NEAR(WorldPos(child), 10, 0, 2, kTol);
    // (0,0,1) in the child's space is (1,0,3) in the parent's: 10 + R(2, 0, 6) = (4, 0, 2)
    EXPECT_VEC_NEAR(WorldPos(grandchild), 4, 0, 2, kTol);
    EXPECT_NEAR(EntityX(grandchild), 0, kTol);  // local position stays as set
    EXPECT_NEAR(EntityScaleZ(child, 1), 6, kTol);
    EXPECT_NEAR(EntityYaw(grandchild, 1), 90, 1e-3);
    EXPECT_NEAR(EntityDistance(parent, grandchild), std::sqrt(36.0f + 4.0f), kTol);

    // Cached world matrices follow later changes anywhere up the chain.
    PositionEntity(parent, 0, 5, 0);
    EXPECT_VEC_NEAR(WorldPos(grandchild), -6, 5, 2, kTol);
    ScaleEntity(child, 1, 1, 1);
    EXPECT_VEC_NEAR(WorldPos(grandchild), -2, 5, 2, kTol);
}

TEST_F(TransformTest, TFormPointRoundTripsBetweenSpaces) {
    TPivot* a = CreatePivot();
    PositionEntity(a, 3, -2, 7);
    RotateEntity(a, 25, -60, 15);
    ScaleEntity(a, 2, 0.5f, 3);
    TPivot* b = CreatePivot(a);
    PositionEntity(b, -4, 1, 2);
    RotateEntity(b, -70, 10, 45);
    ScaleEntity(b, 1.5f, 1.5f, 0.25f);
    HideEntity(a);  // hidden entities still transform

    const eng::Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-50, 10, 0.5f}};
    for (const eng::Vec3& p : points) {
        TFormPoint(p.x, p.y, p.z, b, a);
        const eng::Vec3 inA = Formed();
        TFormPoint(inA.x, inA.y, inA.z, a, b);
        EXPECT_VEC_NEAR(Formed(), p.x, p.y, p.z, 1e-3);
        // b's space -> a's space equals going through the world by hand
        TFormPoint(p.x, p.y, p.z, b, nullptr);
        const eng::Vec3 world = Formed();
        TFormPoint(world.x, world.y, world.z, nullptr, a);
        EXPECT_VEC_NEAR(Formed(), inA.x, inA.y, inA.z, 1e-3);
    }
    // A point in a's space lands where a's own axes put it.
    TFormPoint(1, 0, 0, a, nullptr);
    const eng::Vec3 viaPoint = Formed();
    const eng::Vec3 axis = WorldAxis(a, {1, 0, 0});
    EXPECT_VEC_NEAR(viaPoint, 3 + axis.x, -2 + axis.y, 7 + axis.z, kTol);
}

TEST_F(TransformTest, TFormNormalIsNormalisedAndIgnoresTranslation) {
    TPivot* a = CreatePivot();
    PositionEntity(a, 100, 100, 100);
    RotateEntity(a, 0, 90, 0);
    ScaleEntity(a, 4, 4, 4);
    TFormNormal(0, 0, 2, a, nullptr);
    EXPECT_VEC_NEAR(Formed(), -1, 0, 0, kTol);
    TFormNormal(3, 4, 0, nullptr, nullptr);
    EXPECT_VEC_NEAR(Formed(), 0.6f, 0.8f, 0, kTol);
}

TEST_F(TransformTest, PointEntityThenAnglesPointAtTheTarget) {
    struct Case {
        eng::Vec3 target;
        float yaw, pitch;
    } cases[] = {
        {{-1, 0, 1}, 45, 0},
        {{1, 0, 0}, -90, 0},
        {{0, 0, -1}, 180, 0},
        {{0, -1, 1}, 0, 45},     // below: looking down is positive pitch
        {{0, 3, -3}, 180, -45},
    };
    TPivot* target = CreatePivot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
        TPivot* e = CreatePivot();
        PositionEntity(e, 5, 5, 5);
        PositionEntity(target, 5 + c.target.x, 5 + c.target.y, 5 + c.target.z);
        PointEntity(e, target);
        EXPECT_NEAR(std::fabs(EntityYaw(e)), std::fabs(c.yaw), 1e-3);  // 180 may read as -180
        EXPECT_NEAR(EntityPitch(e), c.pitch, 1e-3);
        const eng::Vec3 d = eng::Normalized(c.target);
        EXPECT_VEC_NEAR(WorldAxis(e, {0, 0, 1}), d.x, d.y, d.z, kTol);
    }
}

TEST_F(TransformTest, PointEntityStoresAnglesRelativeToTheParent) {
    TPivot* parent = CreatePivot();
    RotateEntity(parent, 0, 90, 0);
    TPivot* e = CreatePivot(parent);
    TPivot* target = CreatePivot();
    PositionEntity(target, -1, 0, 1);  // world yaw 45
    PointEntity(e, target, 10);
    EXPECT_NEAR(EntityYaw(e, 1), 45, 1e-3);
    EXPECT_NEAR(EntityYaw(e), -45, 1e-3);
    EXPECT_NEAR(EntityRoll(e), 10, 1e-3);
}

TEST_F(TransformTest, MoveAndTurnFollowTheLocalRotation) {
    TPivot* e = CreatePivot();
    RotateEntity(e, 0, 90, 0);
    ScaleEntity(e, 5, 5, 5);
    MoveEntity(e, 0, 0, 1);  // forward is -X; scale does not stretch the step
    EXPECT_VEC_NEAR(WorldPos(e), -1, 0, 0, kTol);
    TranslateEntity(e, 0, 0, 1);  // world axes
    EXPECT_VEC_NEAR(WorldPos(e), -1, 0, 1, kTol);

    TurnEntity(e, 30, 0, 0);  // pitch about its own X axis: the yaw stays
    EXPECT_NEAR(EntityYaw(e), 90, 1e-3);
    EXPECT_NEAR(EntityPitch(e), 30, 1e-3);
    TurnEntity(e, 0, 15, 0, 1);  // about the world Y axis
    EXPECT_NEAR(EntityYaw(e), 105, 1e-3);
    EXPECT_NEAR(EntityPitch(e), 30, 1e-3);
}

TEST_F(TransformTest, GlobalSettersAndReparentingKeepWorldValues) {
    TPivot* parent = CreatePivot();
    PositionEntity(parent, 10, 0, 0);
    RotateEntity(parent, 0, 90, 0);
    ScaleEntity(parent, 2, 2, 2);
    TPivot* child = CreatePivot(parent);
    PositionEntity(child, 1, 2, 3, 1);
    EXPECT_VEC_NEAR(WorldPos(child), 1, 2, 3, kTol);
    ScaleEntity(child, 4, 4, 4, 1);
    EXPECT_NEAR(EntityScaleX(child, 1), 4, kTol);
    EXPECT_NEAR(EntityScaleX(child), 2, kTol);

    TPivot* other = CreatePivot();
    PositionEntity(other, -5, 0, 0);
    RotateEntity(other, 0, -30, 0);
    EntityParent(child, other, 1);
    EXPECT_EQ(GetParent(child), other);
    EXPECT_EQ(CountChildren(parent), 0);
    EXPECT_VEC_NEAR(WorldPos(child), 1, 2, 3, 1e-3);
    EXPECT_NEAR(EntityYaw(child, 1), 90, 1e-3);
    EXPECT_NEAR(EntityScaleY(child, 1), 4, 1e-3);

    const eng::Vec3 local{EntityX(child), EntityY(child), EntityZ(child)};
    EntityParent(child, nullptr, 0);  // keeps the local values, which are now world values
    EXPECT_VEC_NEAR(WorldPos(child), local.x, local.y, local.z, kTol);
}

TEST_F(TransformTest, AlignToVectorTurnsTheChosenAxis) {
    TPivot* e = CreatePivot();
    const float h = std::sqrt(0.5f);
    AlignToVector(e, 1, 1, 0, 2);
    EXPECT_VEC_NEAR(WorldAxis(e, {0, 1, 0}), h, h, 0, kTol);
    AlignToVector(e, 0, 0, -3, 3);
    EXPECT_VEC_NEAR(WorldAxis(e, {0, 0, 1}), 0, 0, -1, kTol);

    TPivot* half = CreatePivot();
    AlignToVector(half, 1, 0, 0, 2, 0.5f);  // halfway from +Y to +X
    EXPECT_VEC_NEAR(WorldAxis(half, {0, 1, 0}), h, h, 0, kTol);
}

}  // namespace
