// The mesh builder: triangles are wound so that their front is where their normals point, and
// its shapes come out closed, facing outward and mapped as asked.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/gen/mesh_builder.h"
#include "tests/assets/geometry_checks.h"

namespace assetgen {
namespace {

// Seen by a viewer at -Z looking along +Z (x right, y up on the screen), a triangle whose
// normals point at the viewer must have its corners stored clockwise.
TEST(MeshBuilder, FaceTowardTheViewerIsStoredClockwise) {
    for (bool listedClockwise : {true, false}) {
        MeshBuilder mb;
        const Vec3 toViewer{0, 0, -1};
        const int a = mb.Vertex({0, 0, 0}, toViewer, 0, 0);
        const int b = mb.Vertex({0, 1, 0}, toViewer, 0, 0);   // up, then right: clockwise
        const int c = mb.Vertex({1, 0, 0}, toViewer, 0, 0);
        if (listedClockwise) mb.Face(a, b, c); else mb.Face(a, c, b);
        const std::vector<int>& t = mb.mesh().surfaces.at(0).indices;
        ASSERT_EQ(t.size(), 3u);
        const B3DVertex& p0 = mb.mesh().vertices[t[0]];
        const B3DVertex& p1 = mb.mesh().vertices[t[1]];
        const B3DVertex& p2 = mb.mesh().vertices[t[2]];
        const float signedArea = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        EXPECT_LT(signedArea, 0) << "stored counter-clockwise";
    }
}

TEST(MeshBuilder, TrianglesWithoutAreaAreDropped) {
    MeshBuilder mb;
    const int a = mb.Vertex({0, 0, 0}, {0, 1, 0}, 0, 0);
    const int b = mb.Vertex({1, 0, 0}, {0, 1, 0}, 0, 0);
    const int c = mb.Vertex({2, 0, 0}, {0, 1, 0}, 0, 0);
    mb.Face(a, b, c);
    mb.Face(a, a, b);
    EXPECT_TRUE(mb.mesh().surfaces.at(0).indices.empty());
}

TEST(MeshBuilder, LatheFacesOutwardWithRadialNormals) {
    MeshBuilder mb;
    const int segments = 8;
    mb.Lathe(Frame{}, {{2, 0, false}, {2, 3, false}, {1, 4, false}}, segments, 1, 1);
    const B3DMesh& m = mb.mesh();
    EXPECT_EQ(m.surfaces.at(0).indices.size(), size_t(3 * 2 * 2 * segments));
    EXPECT_EQ(CountMisturnedTriangles(m), 0);
    for (const B3DVertex& v : m.vertices) {
        const float radial = v.nx * v.x + v.nz * v.z;
        EXPECT_GT(radial, 0) << "normal points inward at " << v.x << "," << v.y << "," << v.z;
        EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-5);
        if (v.y < 3) {
            EXPECT_NEAR(v.ny, 0, 1e-6);   // the straight band: horizontal normals
        }
    }
}

TEST(MeshBuilder, BoxIsClosedAndFacesOutward) {
    MeshBuilder mb;
    mb.Box(Frame{}, {-1, 0, -2}, {1, 3, 2}, 1);
    const B3DMesh& m = mb.mesh();
    const std::vector<int>& idx = m.surfaces.at(0).indices;
    ASSERT_EQ(idx.size(), 36u);
    for (size_t t = 0; t < idx.size(); t += 3) {
        eng::Vec3 centre{0, 0, 0};
        for (int k = 0; k < 3; ++k)
            centre = centre + eng::Vec3{m.vertices[idx[t + k]].x, m.vertices[idx[t + k]].y - 1.5f,
                                        m.vertices[idx[t + k]].z};
        EXPECT_GT(eng::Dot(FrontOf(m, idx[t], idx[t + 1], idx[t + 2]), centre), 0);
    }
}

TEST(MeshBuilder, SmoothNormalsFollowTheSurface) {
    // A roof: two slopes meeting in a ridge along z.
    MeshBuilder mb;
    int v[3][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) v[i][j] = mb.Vertex({float(i - 1), i == 1 ? 1.0f : 0.0f, float(j)}, {0, 1, 0}, 0, 0);
    mb.Quad(v[0][0], v[1][0], v[1][1], v[0][1]);
    mb.Quad(v[1][0], v[2][0], v[2][1], v[1][1]);
    mb.SmoothNormals();
    const B3DMesh& m = mb.mesh();
    for (int j = 0; j < 2; ++j) {
        EXPECT_GT(m.vertices[v[1][j]].ny, 0.9f);   // the ridge: between both slopes
        EXPECT_LT(std::fabs(m.vertices[v[1][j]].nx), 0.35f);
    }
    EXPECT_NEAR(m.vertices[v[0][0]].nx, -std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(m.vertices[v[2][1]].nx, std::sqrt(0.5f), 1e-5);
    EXPECT_EQ(CountMisturnedTriangles(m), 0);
}

TEST(MeshBuilder, MapToAtlasFitsThePartIntoItsCell) {
    MeshBuilder mb;
    mb.Vertex({0, 0, 0}, {0, 1, 0}, 5, 5);                    // an earlier part, left alone
    const int first = mb.VertexCount();
    mb.Vertex({0, 0, 0}, {0, 1, 0}, -1, 2);
    mb.Vertex({0, 0, 0}, {0, 1, 0}, 3, 6);
    mb.Vertex({0, 0, 0}, {0, 1, 0}, 1, 4);
    mb.MapToAtlas(first, 0.5f, 0, 1, 1);
    const auto& vs = mb.mesh().vertices;
    EXPECT_FLOAT_EQ(vs[0].u, 5);
    EXPECT_FLOAT_EQ(vs[1].u, 0.5f);
    EXPECT_FLOAT_EQ(vs[1].v, 0);
    EXPECT_FLOAT_EQ(vs[2].u, 1);
    EXPECT_FLOAT_EQ(vs[2].v, 1);
    EXPECT_FLOAT_EQ(vs[3].u, 0.75f);
    EXPECT_FLOAT_EQ(vs[3].v, 0.5f);
}

}  // namespace
}  // namespace assetgen
