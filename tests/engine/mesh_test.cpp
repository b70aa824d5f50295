// Mesh geometry: the built-in shapes, building surfaces by hand, flipping, fitting, bounds.
#include <cmath>
#include <functional>

#include "engine_test_util.h"

namespace {

class MeshTest : public EngineTest {};

eng::Vec3 Pos(TSurface* s, int v) { return {VertexX(s, v), VertexY(s, v), VertexZ(s, v)}; }
eng::Vec3 Normal(TSurface* s, int v) { return {VertexNX(s, v), VertexNY(s, v), VertexNZ(s, v)}; }

// Clockwise from the front means (b - a) x (c - a) points out of the front face.
eng::Vec3 FaceNormal(TSurface* s, int t) {
    const eng::Vec3 a = Pos(s, TriangleVertex(s, t, 0));
    return eng::Cross(Pos(s, TriangleVertex(s, t, 1)) - a, Pos(s, TriangleVertex(s, t, 2)) - a);
}

TEST_F(MeshTest, BuiltInShapesAreWoundClockwiseAndFaceTheirNormals) {
    struct Shape {
        const char* name;
        std::function<TEntity*()> make;
        int vertices, triangles;
        float radius;  // every vertex at this distance from the origin (0: not checked)
    } shapes[] = {
        {"cube", [] { return CreateCube(); }, 24, 12, std::sqrt(3.0f)},
        {"sphere 8", [] { return CreateSphere(8); }, 9 * 17, 8 * 16 * 2 - 2 * 16, 1},
        {"sphere 32", [] { return CreateSphere(32); }, 33 * 65, 32 * 64 * 2 - 2 * 64, 1},
        {"sprite", [] { return CreateSprite(); }, 4, 2, std::sqrt(2.0f)},
    };
    for (const Shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        TEntity* e = sh.make();
        ASSERT_EQ(CountSurfaces(e), 1);
        TSurface* s = GetSurface(e, 1);
        EXPECT_EQ(CountVertices(s), sh.vertices);
        EXPECT_EQ(CountTriangles(s), sh.triangles);
        for (int v = 0; v < CountVertices(s); ++v) {
            EXPECT_NEAR(eng::Length(Pos(s, v)), sh.radius, 1e-5);
            EXPECT_NEAR(eng::Length(Normal(s, v)), 1, 1e-5);
        }
        for (int t = 0; t < CountTriangles(s); ++t) {
            const eng::Vec3 face = FaceNormal(s, t);
            ASSERT_GT(eng::Length(face), 1e-6) << "degenerate triangle " << t;
            for (int c = 0; c < 3; ++c)
                EXPECT_GT(eng::Dot(face, Normal(s, TriangleVertex(s, t, c))), 0) << "triangle " << t;
        }
    }
}

TEST_F(MeshTest, CubeAndSpriteLayout) {
    TMesh* cube = CreateCube();
    EXPECT_FLOAT_EQ(MeshWidth(cube), 2);
    EXPECT_FLOAT_EQ(MeshHeight(cube), 2);
    EXPECT_FLOAT_EQ(MeshDepth(cube), 2);
    TSurface* c = GetSurface(cube, 1);
    for (int v = 0; v < CountVertices(c); ++v) {
        EXPECT_TRUE(VertexU(c, v) == 0 || VertexU(c, v) == 1);
        EXPECT_TRUE(VertexV(c, v) == 0 || VertexV(c, v) == 1);
    }

    TSprite* sprite = CreateSprite();
    TSurface* s = GetSurface(sprite, 1);
    for (int v = 0; v < 4; ++v) {
        EXPECT_VEC_NEAR(Normal(s, v), 0, 0, -1, 0);
        // Seen from -Z, +X is right and +Y up: u follows x, v runs down.
        EXPECT_FLOAT_EQ(VertexU(s, v), (VertexX(s, v) + 1) / 2);
        EXPECT_FLOAT_EQ(VertexV(s, v), (1 - VertexY(s, v)) / 2);
    }
}

TEST_F(MeshTest, HandBuiltSurfaceKeepsWhatItIsGiven) {
    TMesh* m = CreateMesh();
    TSurface* s = CreateSurface(m);
    EXPECT_EQ(GetSurface(m, CountSurfaces(m)), s);
    EXPECT_EQ(AddVertex(s, 1, 2, 3, 0.25f, 0.5f, 0.75f), 0);
    EXPECT_EQ(AddVertex(s, 4, 5, 6), 1);
    EXPECT_EQ(AddVertex(s, 7, 8, 9), 2);
    EXPECT_EQ(AddTriangle(s, 2, 0, 1), 0);
    EXPECT_EQ(TriangleVertex(s, 0, 0), 2);
    EXPECT_EQ(TriangleVertex(s, 0, 2), 1);
    EXPECT_FLOAT_EQ(VertexW(s, 0), 0.75f);
    EXPECT_FLOAT_EQ(VertexRed(s, 0), 255);
    EXPECT_FLOAT_EQ(VertexAlpha(s, 0), 1);
    VertexColor(s, 1, 10, 20, 30, 0.5f);
    VertexTexCoords(s, 1, 0.1f, 0.2f, 0, 1);
    EXPECT_FLOAT_EQ(VertexBlue(s, 1), 30);
    EXPECT_FLOAT_EQ(VertexAlpha(s, 1), 0.5f);
    EXPECT_FLOAT_EQ(VertexV(s, 1, 1), 0.2f);
    EXPECT_FLOAT_EQ(VertexV(s, 1, 0), 0);  // set 0 untouched

    // Indices that name no vertex would be read past the buffer when drawn.
    EXPECT_EQ(AddTriangle(s, 0, 1, 3), -1);
    EXPECT_EQ(AddTriangle(s, -1, 1, 2), -1);
    EXPECT_EQ(CountTriangles(s), 1);
    EXPECT_EQ(GetSurface(m, 2), nullptr);
    EXPECT_EQ(GetSurface(m, 0), nullptr);
}

TEST_F(MeshTest, BoundsFollowVertexEdits) {
    TMesh* m = CreateCube();
    EXPECT_FLOAT_EQ(MeshWidth(m), 2);
    VertexCoords(GetSurface(m, 1), 0, 10, 0, 0);
    EXPECT_FLOAT_EQ(MeshWidth(m), 11);
    AddVertex(CreateSurface(m), 0, -5, 0);
    EXPECT_FLOAT_EQ(MeshHeight(m), 6);
}

TEST_F(MeshTest, FlipMeshReversesWindingAndNormals) {
    TMesh* m = CreateCube();
    TSurface* s = GetSurface(m, 1);
    const int a = TriangleVertex(s, 0, 0), b = TriangleVertex(s, 0, 1), c = TriangleVertex(s, 0, 2);
    const eng::Vec3 n = Normal(s, a);
    FlipMesh(m);
    EXPECT_EQ(TriangleVertex(s, 0, 0), a);
    EXPECT_EQ(TriangleVertex(s, 0, 1), c);
    EXPECT_EQ(TriangleVertex(s, 0, 2), b);
    EXPECT_VEC_NEAR(Normal(s, a), -n.x, -n.y, -n.z, 0);
    EXPECT_GT(eng::Dot(FaceNormal(s, 0), Normal(s, a)), 0);  // winding and normals still agree
}

TEST_F(MeshTest, FitMeshFillsTheBox) {
    struct Case {
        int uniform;
        float box[6];
        eng::Vec3 lo, hi;
    } cases[] = {
        // a 2 x 4 x 8 block stretched into a 1 x 1 x 1 box
        {0, {-0.5f, 0, -0.5f, 1, 1, 1}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
        // one factor (1/8): centred on the axes it does not fill
        {1, {0, 0, 0, 1, 1, 1}, {0.375f, 0.25f, 0}, {0.625f, 0.75f, 1}},
        {1, {10, 20, 30, 16, 16, 16}, {16, 24, 30}, {20, 32, 46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uniform);
        TMesh* m = CreateCube();
        ScaleMesh(m, 1, 2, 4);
        PositionMesh(m, 3, 3, 3);
        FitMesh(m, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5], c.uniform);
        eng::UpdateBounds(*m->mesh);
        EXPECT_VEC_NEAR(m->mesh->boundsMin, c.lo.x, c.lo.y, c.lo.z, 1e-5);
        EXPECT_VEC_NEAR(m->mesh->boundsMax, c.hi.x, c.hi.y, c.hi.z, 1e-5);
    }
}

TEST_F(MeshTest, FitMeshPutsAFlatMeshInTheMiddleOfAFlatBox) {
    // A 4 x 4 grid in the y = 0 plane, as a grid routine builds one.
    TMesh* m = CreateMesh();
    TSurface* s = CreateSurface(m);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) AddVertex(s, j - 2.0f, 0, i - 2.0f);
    FitMesh(m, -0.5f, 0, -0.5f, 1, 0, 1, 1);
    eng::UpdateBounds(*m->mesh);
    EXPECT_VEC_NEAR(m->mesh->boundsMin, -0.5f, 0, -0.5f, 1e-6);
    EXPECT_VEC_NEAR(m->mesh->boundsMax, 0.5f, 0, 0.5f, 1e-6);
}

TEST_F(MeshTest, NonUniformScaleKeepsNormalsAtRightAngles) {
    // A slanted quad: the plane x + y = 1 (normal (1,1,0)/sqrt2).
    TMesh* m = CreateMesh();
    TSurface* s = CreateSurface(m);
    AddVertex(s, 1, 0, 0);
    AddVertex(s, 0, 1, 0);
    AddVertex(s, 1, 0, 1);
    AddTriangle(s, 0, 1, 2);
    UpdateNormals(m);
    const float h = std::sqrt(0.5f);
    EXPECT_VEC_NEAR(Normal(s, 0), h, h, 0, 1e-6);  // clockwise seen from the side away from the origin
    ScaleMesh(m, 2, 1, 1);  // the plane becomes x/2 + y = 1: normal along (0.5, 1, 0)
    const eng::Vec3 n = eng::Normalized({0.5f, 1, 0});
    EXPECT_VEC_NEAR(Normal(s, 0), n.x, n.y, n.z, 1e-6);
    EXPECT_NEAR(eng::Dot(Normal(s, 0), FaceNormal(s, 0) * (1 / eng::Length(FaceNormal(s, 0)))), 1, 1e-6);
}

}  // namespace
