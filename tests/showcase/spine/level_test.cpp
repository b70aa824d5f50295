// The level builder and its mesh routines: what a merge copies and where it puts it, the
// 32000-vertex surface rule, texture-coordinate scaling, the built level's pieces and places,
// and a level built without its model files.
#include <cmath>

#include "spine_fixture.h"

namespace spinetest {
namespace {

using namespace velmora;

const float S = 128.0f;

struct Point {
    float x, y, z;
};

// Mean position of `count` vertices from `first` on: the centre of one merged copy.
Point Centre(TSurface* surf, int first, int count) {
    Point p{0, 0, 0};
    for (int v = first; v < first + count; ++v) {
        p.x += VertexX(surf, v);
        p.y += VertexY(surf, v);
        p.z += VertexZ(surf, v);
    }
    return {p.x / count, p.y / count, p.z / count};
}

void ExpectPoint(const Point& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-2f);
    EXPECT_NEAR(p.y, y, 1e-2f);
    EXPECT_NEAR(p.z, z, 1e-2f);
}

class LevelTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        level = CreatePivot();
    }
};

TEST_F(LevelTest, MergeCopiesEveryCornerMovedIntoTheDestinationWithItsOwnNormal) {
    TMesh* source = CreateCube(level);
    ScaleEntity(source, S, 2 * S, S);
    PositionEntity(source, 3 * S, S, -2 * S);
    TMesh* dest = CreateMesh(level);
    PositionEntity(dest, 0, 10, 0);
    CreateSurface(dest);

    MergeMesh(source, dest);

    TSurface* from = GetSurface(source, 1);
    TSurface* to = GetSurface(dest, 1);
    ASSERT_EQ(CountSurfaces(dest), 1);
    ASSERT_EQ(CountVertices(to), 36);                // nothing shared: three per triangle
    ASSERT_EQ(CountTriangles(to), 12);
    for (int t = 0; t < 12; ++t) {
        for (int c = 0; c < 3; ++c) {
            const int v = TriangleVertex(from, t, c);
            const int m = TriangleVertex(to, t, c);
            EXPECT_EQ(m, 3 * t + c);                 // corner order (winding) kept
            TFormPoint(VertexX(from, v), VertexY(from, v), VertexZ(from, v), source, dest);
            EXPECT_NEAR(VertexX(to, m), TFormedX(), 1e-3f);
            EXPECT_NEAR(VertexY(to, m), TFormedY(), 1e-3f);
            EXPECT_NEAR(VertexZ(to, m), TFormedZ(), 1e-3f);
            EXPECT_EQ(VertexNX(to, m), VertexNX(from, v));   // not scaled with the source
            EXPECT_EQ(VertexNY(to, m), VertexNY(from, v));
            EXPECT_EQ(VertexNZ(to, m), VertexNZ(from, v));
            EXPECT_EQ(VertexU(to, m), VertexU(from, v));
            EXPECT_EQ(VertexV(to, m), VertexV(from, v));
            EXPECT_EQ(VertexW(to, m), 0.0f);
            EXPECT_EQ(VertexRed(to, m), 255.0f);
            EXPECT_EQ(VertexGreen(to, m), 255.0f);
            EXPECT_EQ(VertexBlue(to, m), 255.0f);
            EXPECT_EQ(VertexAlpha(to, m), 1.0f);
        }
    }
    // The cube's corner at (1, 1, 1) lands at (4S, 3S - 10, -S) in the destination.
    EXPECT_NEAR(MeshWidth(dest), 2 * S, 1e-2f);
    EXPECT_NEAR(MeshHeight(dest), 4 * S, 1e-2f);
}

TEST_F(LevelTest, MergeTakesTheSourcesFirstSurfaceOnlyAndColoredMergeTintsIt) {
    TMesh* source = CreateMesh(level);
    TSurface* first = CreateSurface(source);
    AddTriangle(first, AddVertex(first, 0, 0, 0), AddVertex(first, 0, 1, 0), AddVertex(first, 1, 0, 0));
    TSurface* second = CreateSurface(source);
    for (int t = 0; t < 4; ++t) {
        AddTriangle(second, AddVertex(second, 0, 0, 5), AddVertex(second, 0, 1, 5), AddVertex(second, 1, 0, 5));
    }
    TMesh* dest = CreateMesh(level);
    CreateSurface(dest);

    MergeMeshColored(source, dest, 10, 20, 300, 0.5f);

    TSurface* to = GetSurface(dest, 1);
    ASSERT_EQ(CountTriangles(to), 1);
    EXPECT_EQ(VertexRed(to, 2), 10.0f);
    EXPECT_EQ(VertexGreen(to, 2), 20.0f);
    EXPECT_EQ(VertexBlue(to, 2), 300.0f);
    EXPECT_EQ(VertexAlpha(to, 2), 0.5f);
}

// The test counts the source surface's vertices (24 for the cube), not the 36 that a merge adds.
TEST_F(LevelTest, MergeOpensANewSurfaceOnlyBeyond32000Vertices) {
    struct Case {
        int filled;                                  // vertices already in the last surface
        int surfacesAfter;
        int lastSurfaceVertices;
    };
    const Case cases[] = {
        {32000 - 24, 1, 32000 - 24 + 36},            // exactly 32000 stays, and ends above it
        {32000 - 23, 2, 36},                         // one more: the whole copy goes to a new one
    };
    for (const Case& c : cases) {
        TMesh* source = CreateCube(level);
        TMesh* dest = CreateMesh(level);
        TSurface* full = CreateSurface(dest);
        for (int v = 0; v < c.filled; ++v) AddVertex(full, 0, 0, 0);

        MergeMesh(source, dest);
        EXPECT_EQ(CountSurfaces(dest), c.surfacesAfter) << c.filled;
        EXPECT_EQ(CountVertices(GetSurface(dest, CountSurfaces(dest))), c.lastSurfaceVertices);
        EXPECT_EQ(CountVertices(full), c.surfacesAfter == 1 ? c.lastSurfaceVertices : c.filled);

        MergeMesh(source, dest);                     // later merges go to the last surface
        EXPECT_EQ(CountSurfaces(dest), 2) << c.filled;
    }
}

TEST_F(LevelTest, TexCoordScalingRewritesSetZeroOnlyOnEverySurface) {
    TMesh* mesh = CreateMesh(level);
    for (int s = 0; s < 2; ++s) {
        TSurface* surf = CreateSurface(mesh);
        const int v = AddVertex(surf, 0, 0, 0, 0.5f, 0.5f, 0.75f);
        VertexTexCoords(surf, v, 0.3f, 0.7f, 0.9f, 1);
    }
    struct Case {
        float uf, vf, uo, vo, u, v;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0.5f, 0.5f},                    // identity
        {2, 3, 0.5f, 0.25f, 1.5f, 1.75f},
    };
    for (const Case& c : cases) {
        for (int s = 1; s <= 2; ++s) VertexTexCoords(GetSurface(mesh, s), 0, 0.5f, 0.5f, 0.75f, 0);
        ScaleTexCoords(mesh, c.uf, c.vf, c.uo, c.vo);
        for (int s = 1; s <= 2; ++s) {
            TSurface* surf = GetSurface(mesh, s);
            EXPECT_EQ(VertexU(surf, 0, 0), c.u);
            EXPECT_EQ(VertexV(surf, 0, 0), c.v);
            EXPECT_EQ(VertexW(surf, 0, 0), 0.0f);
            EXPECT_EQ(VertexU(surf, 0, 1), 0.3f);
            EXPECT_EQ(VertexV(surf, 0, 1), 0.7f);
        }
    }
}

TEST_F(LevelTest, GridMeshHasCellsSquaredQuadsFittedIntoTheUnitSquare) {
    struct Case {
        int cells, vertices, triangles;
    };
    for (const Case& c : {Case{1, 4, 2}, Case{2, 9, 8}, Case{128, 129 * 129, 2 * 128 * 128}}) {
        TMesh* grid = CreateGridMesh(c.cells);
        TSurface* surf = GetSurface(grid, 1);
        EXPECT_EQ(CountVertices(surf), c.vertices);
        EXPECT_EQ(CountTriangles(surf), c.triangles);
        EXPECT_NEAR(MeshWidth(grid), 1.0f, 1e-5f);
        EXPECT_NEAR(MeshDepth(grid), 1.0f, 1e-5f);
        EXPECT_EQ(GetParent(grid), nullptr);
    }
}

// Small stand-ins for the two building models: a quad for the ceiling and a triangle centred
// on its origin for the column, so a copy's centre is where it was placed.
void WriteBuildingModels(const ScratchDir& dir) {
    dir.Write("models/ceiling.b3d",
              B3DFile(Bytes().Add(BrusChunk(1)).Add(MeshNode("ceiling", {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {2}))).data);
    dir.Write("models/column.b3d",
              B3DFile(Bytes().Add(BrusChunk(1)).Add(MeshNode("column", {{-1, 0, -1}, {0, 0, 1}, {1, 0, 0}}, {1}))).data);
}

TEST_F(LevelTest, BuiltLevelHoldsEveryPieceInItsPlace) {
    ScratchDir dir;
    WriteBuildingModels(dir);
    const auto lines = PrintedLines([] { BuildLevel(); });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(loadingTickCount, 123);

    TSurface* floorSurf = GetSurface(floorMesh, 1);
    TSurface* wallSurf = GetSurface(wallMesh, 1);
    TSurface* ceilingSurf = GetSurface(ceilingMesh, 1);
    TSurface* columnSurf = GetSurface(columnMesh, 1);
    EXPECT_EQ(CountVertices(floorSurf), 121 * 36);
    EXPECT_EQ(CountVertices(wallSurf), 32 * 36);
    EXPECT_EQ(CountVertices(ceilingSurf), 121 * 6);
    EXPECT_EQ(CountVertices(columnSurf), 100 * 3);
    for (TMesh* m : {floorMesh, wallMesh, ceilingMesh, columnMesh}) {
        EXPECT_EQ(CountSurfaces(m), 1);
        EXPECT_EQ(GetParent(m), level);
    }

    // Walls: map entry (1, 1) is the first, (10, 0) the 28th; the map is turned against the floor.
    ExpectPoint(Centre(wallSurf, 0, 36), 10 * S, S, 8 * S);
    ExpectPoint(Centre(wallSurf, 27 * 36, 36), -8 * S, S, 10 * S);
    EXPECT_NEAR(MeshWidth(wallMesh), 20 * S, 1e-2f);  // X from -9S to 11S: none at 12S
    EXPECT_NEAR(MeshHeight(wallMesh), 4 * S, 1e-2f);

    // Floor cells row by row from (-10S, -10S); columns at the inner corners on the floor plane.
    ExpectPoint(Centre(floorSurf, 0, 36), -10 * S, 0, -10 * S);
    ExpectPoint(Centre(floorSurf, 120 * 36, 36), 10 * S, 0, 10 * S);
    ExpectPoint(Centre(columnSurf, 0, 3), -9 * S, -1.1f * S, -9 * S);
    ExpectPoint(Centre(columnSurf, 99 * 3, 3), 9 * S, -1.1f * S, 9 * S);
    EXPECT_NEAR(VertexY(ceilingSurf, 0), 0.0f, 1e-3f);
    EXPECT_NEAR(MeshWidth(ceilingMesh), 20 * S + 2, 1e-2f);  // the quad reaches 1 past each end cell

    EXPECT_EQ(EntityScaleY(floorMesh), 0.0f);
    EXPECT_FLOAT_EQ(EntityY(floorMesh), -140.8f);
    EXPECT_FLOAT_EQ(EntityY(ceilingMesh), 192.0f);
    EXPECT_FLOAT_EQ(EntityX(level), -640.0f);
    EXPECT_FLOAT_EQ(EntityZ(level), 128.0f);
    EXPECT_FLOAT_EQ(EntityX(sphere, 1), 256.0f);
    EXPECT_FLOAT_EQ(EntityScaleX(sphere), 64.0f);
    EXPECT_EQ(GetParent(sphere), nullptr);

    EXPECT_EQ(cube, nullptr);
    EXPECT_EQ(CountChildren(level), 4);              // the cube is gone
    EXPECT_EQ(EntityHidden(ceilingModel), 1);
    EXPECT_EQ(EntityHidden(columnModel), 1);
    EXPECT_FLOAT_EQ(EntityScaleY(ceilingModel), 0.75f);
    EXPECT_FLOAT_EQ(EntityScaleX(columnModel), 1.6f);
}

TEST_F(LevelTest, MissingOrEmptyModelsLeaveTheirPieceOutWithOneLineEach) {
    ScratchDir dir;
    dir.Write("models/column.b3d", B3DFile(Bytes()).data);   // a model without geometry
    const auto lines = PrintedLines([] { BuildLevel(); });

    int ceilingLines = 0, columnLines = 0;
    for (const std::string& line : lines) {
        ceilingLines += line.find("models/ceiling.b3d") != std::string::npos;
        columnLines += line.find("models/column.b3d") != std::string::npos;
    }
    EXPECT_EQ(ceilingLines, 1);
    EXPECT_EQ(columnLines, 1);
    EXPECT_EQ(CountVertices(GetSurface(ceilingMesh, 1)), 0);
    EXPECT_EQ(CountVertices(GetSurface(columnMesh, 1)), 0);
    EXPECT_EQ(CountVertices(GetSurface(floorMesh, 1)), 121 * 36);
    EXPECT_EQ(CountVertices(GetSurface(wallMesh, 1)), 32 * 36);
    EXPECT_EQ(loadingTickCount, 123);
}

}  // namespace
}  // namespace spinetest
