// The models as the builders make them: triangles facing the way the normals point, sizes that
// fit the showcase's placements, markers where the lights belong, and a cave whose brazier
// spots are all on its floor and in reach of the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/gen/models.h"
#include "tests/assets/geometry_checks.h"

namespace assetgen {
namespace {

struct Bounds {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
};

Bounds BoundsOf(const B3DMesh& m) {
    Bounds b;
    for (const B3DVertex& v : m.vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) b.lo[k] = std::min(b.lo[k], p[k]), b.hi[k] = std::max(b.hi[k], p[k]);
    }
    return b;
}

const B3DNode* Child(const B3DModel& m, const std::string& prefix) {
    for (const B3DNode& c : m.root.children)
        if (c.name.compare(0, prefix.size(), prefix) == 0) return &c;
    return nullptr;
}

struct NamedModel {
    const char* name;
    B3DModel (*build)();
};
const NamedModel kModels[] = {
    {"ceiling", BuildCeilingModel}, {"column", BuildColumnModel}, {"cave", BuildCaveModel},
    {"rock", BuildRockModel},       {"torch", BuildTorchModel},   {"brazier", BuildBrazierModel},
    {"candle", BuildCandleModel},   {"gem", BuildGemModel},
};

TEST(Models, TrianglesFaceWhereTheirNormalsPoint) {
    for (const NamedModel& nm : kModels) {
        const B3DModel m = nm.build();
        ASSERT_TRUE(m.root.hasMesh) << nm.name;
        ASSERT_FALSE(m.root.mesh.surfaces.empty()) << nm.name;
        EXPECT_FALSE(m.root.mesh.surfaces[0].indices.empty()) << nm.name;
        EXPECT_EQ(CountMisturnedTriangles(m.root.mesh), 0) << nm.name;
        for (const B3DVertex& v : m.root.mesh.vertices) {
            ASSERT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-4) << nm.name;
            ASSERT_TRUE(std::isfinite(v.u) && std::isfinite(v.v)) << nm.name;
        }
        EXPECT_NO_THROW(EncodeB3D(m)) << nm.name;
    }
}

TEST(Models, SameOutputEveryRun) {
    for (const NamedModel& nm : kModels) EXPECT_EQ(EncodeB3D(nm.build()), EncodeB3D(nm.build())) << nm.name;
}

// The vault spans one tile, springs from y = 0 at the corners, and its edges are round arches
// of radius S, so neighbouring tiles meet without a step; it is seen from below.
TEST(Models, CeilingIsAGroinVaultOverOneTile) {
    const float S = kTileHalf;
    const B3DMesh m = BuildCeilingModel().root.mesh;
    const Bounds b = BoundsOf(m);
    EXPECT_NEAR(b.lo[0], -S, 1e-3);
    EXPECT_NEAR(b.hi[0], S, 1e-3);
    EXPECT_NEAR(b.lo[2], -S, 1e-3);
    EXPECT_NEAR(b.hi[2], S, 1e-3);
    EXPECT_NEAR(b.lo[1], 0, 1e-3);
    EXPECT_NEAR(b.hi[1], S, 1e-3);
    int edgeVertices = 0;
    for (const B3DVertex& v : m.vertices) {
        EXPECT_LE(v.ny, 1e-5) << "faces upward at " << v.x << "," << v.y << "," << v.z;
        if (std::fabs(std::fabs(v.x) - S) < 1e-3) {
            ++edgeVertices;
            EXPECT_NEAR(v.y, std::sqrt(std::max(0.0f, S * S - v.z * v.z)), 0.05f);
        }
    }
    EXPECT_GT(edgeVertices, 8);
}

// Placed at y = -1.1 S and scaled by 1.1, the column must reach the vault's springing at 1.5 S.
TEST(Models, ColumnReachesFromFloorToSpringing) {
    const Bounds b = BoundsOf(BuildColumnModel().root.mesh);
    EXPECT_NEAR(b.lo[1], 0, 1e-3);
    EXPECT_NEAR(b.hi[1] * 1.1f - 1.1f * kTileHalf, 1.5f * kTileHalf, 2);
    for (int axis : {0, 2}) {
        EXPECT_LE(b.hi[axis], 24);
        EXPECT_GE(b.hi[axis], 12);
    }
}

TEST(Models, RockIsAboutOneUnitAcross) {
    const Bounds b = BoundsOf(BuildRockModel().root.mesh);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GT(b.hi[axis] - b.lo[axis], 0.6f);
        EXPECT_LT(b.hi[axis] - b.lo[axis], 1.3f);
        EXPECT_LT(std::fabs(b.hi[axis] + b.lo[axis]), 0.3f) << "not centred on axis " << axis;
    }
}

// The light scan places a marker's light at (x, y, -z) of the marker; for every prop that spot
// must be at the top of the mesh, where the flame burns.
TEST(Models, PropMarkersMarkTheFlames) {
    struct Case {
        const char* name;
        B3DModel (*build)();
        const char* marker;
        float minHeight, maxHeight;   // of the whole prop
    };
    const Case cases[] = {
        {"torch", BuildTorchModel, "flame", 56, 72},
        {"brazier", BuildBrazierModel, "flame", 50, 70},
        {"candle", BuildCandleModel, "candle", 14, 20},
    };
    for (const Case& c : cases) {
        const B3DModel m = c.build();
        const B3DNode* marker = Child(m, c.marker);
        ASSERT_NE(marker, nullptr) << c.name;
        EXPECT_FALSE(marker->hasMesh) << c.name;
        const Bounds b = BoundsOf(m.root.mesh);
        EXPECT_GE(b.hi[1] - b.lo[1], c.minHeight) << c.name;
        EXPECT_LE(b.hi[1] - b.lo[1], c.maxHeight) << c.name;
        const float x = marker->position[0], y = marker->position[1], z = -marker->position[2];
        EXPECT_NEAR(y, b.hi[1], 1.0f) << c.name;
        // Some vertex of the top of the mesh lies right below the spot.
        float nearest = 1e30f;
        for (const B3DVertex& v : m.root.mesh.vertices)
            if (v.y > b.hi[1] - 1.5f) nearest = std::min(nearest, std::hypot(v.x - x, v.z - z));
        EXPECT_LT(nearest, 1.0f) << c.name << " marker is not over the flame";
    }
}

// Torch and candle hang on walls: the showcase turns them by 180 degrees against a wall on
// their +z side, so everything but the fixing lies on the -z side, and so do their flames.
TEST(Models, WallPropsReachOutOnTheirMinusZSide) {
    for (auto build : {BuildTorchModel, BuildCandleModel}) {
        const B3DModel m = build();
        const B3DNode& marker = m.root.children.at(0);
        EXPECT_LT(-marker.position[2], -4) << m.root.name;
        EXPECT_LT(BoundsOf(m.root.mesh).lo[2], -10) << m.root.name;
    }
}

TEST(Models, BrazierHasAColouredLightMarker) {
    const B3DModel m = BuildBrazierModel();
    const B3DNode* light = Child(m, "light|");
    ASSERT_NE(light, nullptr);
    int r = -1, g = -1, b = -1;
    ASSERT_EQ(std::sscanf(light->name.c_str(), "light|%d,%d,%d", &r, &g, &b), 3);
    for (int c : {r, g, b}) {
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 255);
    }
    EXPECT_NEAR(BoundsOf(m.root.mesh).lo[1], 0, 1e-3) << "stands on its origin";
}

TEST(Models, GemGrowsUpFromItsOrigin) {
    const Bounds b = BoundsOf(BuildGemModel().root.mesh);
    EXPECT_NEAR(b.hi[1], 32, 1);
    EXPECT_GE(b.lo[1], -4);   // the crystals' feet sink a little into the rock
    EXPECT_LE(b.lo[1], 0);
}

// Every textured prop: one texture list entry per surface, each surface drawn with the brush of
// its entry, and the texture named like its model.
TEST(Models, PropTextureListCoversEverySurface) {
    for (auto build : {BuildTorchModel, BuildBrazierModel, BuildCandleModel, BuildGemModel}) {
        const B3DModel m = build();
        ASSERT_EQ(m.textures.size(), m.root.mesh.surfaces.size()) << m.root.name;
        for (size_t i = 0; i < m.textures.size(); ++i) {
            const int brush = m.root.mesh.surfaces[i].brush;
            ASSERT_GE(brush, 0);
            EXPECT_EQ(m.brushes.at(brush).textures.at(0), int(i)) << m.root.name;
        }
        EXPECT_EQ(m.textures[0].file, m.root.name + ".png");
    }
}

class CaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cave_ = new B3DMesh(BuildCaveModel().root.mesh); }
    static void TearDownTestSuite() { delete cave_; }
    static B3DMesh* cave_;

    // Distance from the level's floor rectangle in world space (negative inside).
    static float LevelEdgeDistance(float x, float z) {
        const float qx = std::fabs(x + 640) - 1408, qz = std::fabs(z - 128) - 1408;
        return std::hypot(std::max(qx, 0.0f), std::max(qz, 0.0f)) + std::min(std::max(qx, qz), 0.0f);
    }
};
B3DMesh* CaveTest::cave_ = nullptr;

// Braziers take any vertex whose normal is within about 8 degrees of vertical, up or down: on
// this cave all of them are floor, at about the level's floor height, many close to the level.
TEST_F(CaveTest, BrazierSpotsAreFloorInReachOfTheLevel) {
    int spots = 0, nearLevel = 0;
    for (const B3DVertex& v : cave_->vertices) {
        if (std::fabs(v.ny) <= 0.99f) continue;
        ++spots;
        ASSERT_GT(v.ny, 0) << "ceiling spot at " << v.x << "," << v.y << "," << v.z;
        EXPECT_LT(v.y, 100) << "raised spot at " << v.x << "," << v.z;
        if (LevelEdgeDistance(v.x, v.z) < 400 && v.y < -140.8f + 10) ++nearLevel;
    }
    EXPECT_GT(spots, 200);
    EXPECT_GT(nearLevel * 4, spots) << "too few brazier spots next to the level";
}

// Over the level, the cave stays below its floor plane or above its vaults, so it never cuts
// into the architecture.
TEST_F(CaveTest, KeepsClearOfTheLevel) {
    for (const B3DVertex& v : cave_->vertices) {
        if (LevelEdgeDistance(v.x, v.z) > 0) continue;
        EXPECT_TRUE(v.y < -140.8f || v.y > 192 + 128) << v.x << "," << v.y << "," << v.z;
    }
}

// From inside, the cave is closed: straight up and straight down from points around the level
// there is always ceiling above and floor below.
TEST_F(CaveTest, EnclosesTheLevel) {
    const std::vector<int>& idx = cave_->surfaces.at(0).indices;
    auto hits = [&](float x, float z, bool above, float fromY) {
        for (size_t t = 0; t < idx.size(); t += 3) {
            const B3DVertex &a = cave_->vertices[idx[t]], &b = cave_->vertices[idx[t + 1]],
                            &c = cave_->vertices[idx[t + 2]];
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::fabs(d) < 1e-9f) continue;
            const float l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            if (l1 < 0 || l2 < 0 || l1 + l2 > 1) continue;
            const float y = l1 * a.y + l2 * b.y + (1 - l1 - l2) * c.y;
            if (above ? y > fromY : y < fromY) return true;
        }
        return false;
    };
    for (float x : {-2300.0f, -640.0f, 1000.0f})
        for (float z : {-1500.0f, 128.0f, 1750.0f}) {
            EXPECT_TRUE(hits(x, z, true, 300)) << "no ceiling over " << x << "," << z;
            if (LevelEdgeDistance(x, z) > 0) {
                EXPECT_TRUE(hits(x, z, false, -32)) << "no floor under " << x << "," << z;
            }
        }
}

}  // namespace
}  // namespace assetgen
