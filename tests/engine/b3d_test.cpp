// B3D models built in memory: brushes split into surfaces, node trees kept or collapsed,
// the quaternion convention, generated normals, and the console line for a missing file.
#include <cmath>
#include <fstream>

#include "b3d_builder.h"
#include "engine/src/b3d.h"
#include "engine_test_util.h"

namespace {

using namespace b3dtest;

const float kH = std::sqrt(0.5f);

class B3DTest : public EngineTest {
protected:
    TMesh* Load(const Bytes& file, eng::B3DMode mode) {
        std::string error;
        TMesh* m = eng::LoadB3DFromMemory(file.data(), file.size(), "models/tree", mode, nullptr, error);
        EXPECT_EQ(error, "");
        return m;
    }
};

// Two brushes over one shared quad, a node tree below with skipped animation chunks.
Bytes TreeModel() {
    const Bytes texs = Chunk("TEXS", Cat({Str("wood.png"), Ints({1, 2}), Floats({0, 0, 1, 1, 0}),
                                          Str("lm.bmp"), Ints({65536, 2}), Floats({0, 0, 1, 1, 0})}));
    const Bytes brus = Chunk("BRUS", Cat({I32(2),
                                          Str("bark"), Floats({1, 0.5f, 0.25f, 0.75f, 0.5f}), Ints({1, 3, 0, -1}),
                                          Str("leaf"), Floats({1, 1, 1, 1, 0}), Ints({3, 0, -1, 1})}));
    // x, y, z, nx, ny, nz, r, g, b, a, u0, v0, u1, v1
    const Bytes vrts = Chunk("VRTS", Cat({Ints({3, 2, 2}),
                                          Floats({0, 0, 0, 0, 0, -1, 1, 0, 0, 1, 0, 0, 0.5f, 0.5f}),
                                          Floats({0, 1, 0, 0, 0, -1, 0, 1, 0, 1, 0, 1, 0.5f, 0.5f}),
                                          Floats({1, 1, 0, 0, 0, -1, 0, 0, 1, 1, 1, 1, 0.5f, 0.5f}),
                                          Floats({1, 0, 0, 0, 0, -1, 1, 1, 1, 0.5f, 1, 0, 0.25f, 0.75f})}));
    const Bytes mesh = Chunk("MESH", Cat({I32(1), vrts, Tris(0, {0, 1, 2}), Tris(-1, {0, 2, 3})}));
    const Bytes hand = Node("hand", {0, 1, 0, 1, 1, 1, 1, 0, 0, 0});
    const Bytes arm = Node("arm", {5, 0, 0, 1, 1, 1, kH, kH, 0, 0},
                           Cat({Chunk("BONE", Floats({0, 1})), Chunk("KEYS", Cat({I32(1), I32(1), Floats({0, 0, 0})})), hand}));
    const Bytes root = IdentityNode("root", Cat({mesh, Chunk("ANIM", Ints({0, 10, 30})), arm}));
    return File({texs, brus, root});
}

TEST_F(B3DTest, AnimMeshKeepsTheNodeTreeAndSplitsSurfacesByBrush) {
    TMesh* root = Load(TreeModel(), eng::B3DMode::Tree);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(EntityName(root), "root");
    ASSERT_EQ(CountSurfaces(root), 2);

    TSurface* bark = GetSurface(root, 1);  // first brush met in the TRIS
    TSurface* leaf = GetSurface(root, 2);  // TRIS brush -1 takes the MESH's brush
    EXPECT_EQ(GetSurfaceBrush(bark)->name, "bark");
    EXPECT_EQ(GetSurfaceBrush(leaf)->name, "leaf");
    // The quad's corners 0 and 2 are used by both brushes: each surface has its own copy.
    EXPECT_EQ(CountVertices(bark), 3);
    EXPECT_EQ(CountVertices(leaf), 3);
    EXPECT_EQ(CountTriangles(bark), 1);
    EXPECT_EQ(CountTriangles(leaf), 1);
    const int leafCorner = TriangleVertex(leaf, 0, 2);  // file vertex 3
    EXPECT_FLOAT_EQ(VertexX(leaf, leafCorner), 1);
    EXPECT_FLOAT_EQ(VertexY(leaf, leafCorner), 0);
    EXPECT_FLOAT_EQ(VertexRed(leaf, leafCorner), 255);
    EXPECT_FLOAT_EQ(VertexAlpha(leaf, leafCorner), 0.5f);
    EXPECT_FLOAT_EQ(VertexU(leaf, leafCorner, 1), 0.25f);
    EXPECT_FLOAT_EQ(VertexV(leaf, leafCorner, 1), 0.75f);
    EXPECT_FLOAT_EQ(VertexNZ(leaf, leafCorner), -1);
    const int barkCorner = TriangleVertex(bark, 0, 1);  // file vertex 1
    EXPECT_FLOAT_EQ(VertexGreen(bark, barkCorner), 255);
    EXPECT_FLOAT_EQ(VertexRed(bark, barkCorner), 0);

    TBrush* b = GetSurfaceBrush(bark);
    EXPECT_FLOAT_EQ(b->g, 127.5f);
    EXPECT_FLOAT_EQ(b->a, 0.75f);
    EXPECT_FLOAT_EQ(b->shininess, 0.5f);
    EXPECT_EQ(b->fx, 3);
    EXPECT_EQ(b->modelDir, "models/tree");
    ASSERT_EQ(CountBrushTextures(b), 2);  // slots kept, the empty one as ""
    EXPECT_EQ(BrushTextureName(b, 0), "wood.png");
    EXPECT_EQ(BrushTextureName(b, 1), "");
    TBrush* l = GetSurfaceBrush(leaf);
    EXPECT_EQ(BrushTextureName(l, 1), "lm.bmp");
    EXPECT_EQ(l->textureFlags[1], 65536);
    EXPECT_EQ(l->blend, 3);

    ASSERT_EQ(CountChildren(root), 1);
    TEntity* arm = GetChild(root, 1);
    EXPECT_EQ(EntityName(arm), "arm");
    EXPECT_EQ(CountSurfaces(arm), 0);
    TEntity* hand = FindChild(root, "hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(GetParent(hand), arm);
    // The stored quaternion turns 90 degrees about X; the engine takes its transpose, so the
    // arm's up axis lands on -Z: a pitch of -90.
    EXPECT_NEAR(EntityPitch(arm), -90, 1e-3);
    EXPECT_VEC_NEAR(WorldPos(hand), 5, 0, -1, 1e-5);
}

// base (at 100,0,0) -> part (at 10,0,0, scale 2,1,1) -> tip (at 0,0,5, turned about X)
Bytes ChainModel() {
    const Bytes brus = Chunk("BRUS", Cat({I32(0), Str("paint"), Floats({1, 1, 1, 1, 0}), Ints({1, 0})}));
    const Bytes slanted = Chunk("VRTS", Cat({Ints({1, 0, 0}), Floats({1, 0, 0, kH, kH, 0}),
                                             Floats({0, 1, 0, kH, kH, 0}), Floats({1, 0, 1, kH, kH, 0})}));
    const Bytes tipMesh = Chunk("MESH", Cat({I32(-1), PlainVertices({0, 1, 0, 1, 1, 0, 0, 1, 1}), Tris(-1, {0, 1, 2})}));
    const Bytes tip = Node("tip", {0, 0, 5, 1, 1, 1, kH, kH, 0, 0}, tipMesh);
    const Bytes part = Node("part", {10, 0, 0, 2, 1, 1, 1, 0, 0, 0},
                            Cat({Chunk("MESH", Cat({I32(0), slanted, Tris(-1, {0, 1, 2})})), tip}));
    const Bytes base = Node("base", {100, 0, 0, 1, 1, 1, 1, 0, 0, 0},
                            Cat({Chunk("MESH", Cat({I32(-1), slanted, Tris(-1, {0, 1, 2})})), part}));
    return File({brus, base});
}

TEST_F(B3DTest, StaticMeshCollapsesTheTreeIntoTheRootsSpace) {
    TMesh* m = Load(ChainModel(), eng::B3DMode::Static);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(EntityName(m), "base");
    EXPECT_EQ(CountChildren(m), 0);
    EXPECT_VEC_NEAR(WorldPos(m), 100, 0, 0, 0);  // the root's own transform stays on the entity
    ASSERT_EQ(CountSurfaces(m), 2);               // one per brush: none (base and tip), paint

    TSurface* plain = GetSurface(m, 1);
    EXPECT_EQ(GetSurfaceBrush(plain), nullptr);
    ASSERT_EQ(CountVertices(plain), 6);
    EXPECT_FLOAT_EQ(VertexX(plain, 0), 1);  // base: unchanged
    // tip vertex (0,1,0): turned onto (0,0,-1), moved to z 4, then part's space: (10, 0, 4)
    EXPECT_NEAR(VertexX(plain, 3), 10, 1e-5);
    EXPECT_NEAR(VertexY(plain, 3), 0, 1e-5);
    EXPECT_NEAR(VertexZ(plain, 3), 4, 1e-5);

    TSurface* paint = GetSurface(m, 2);
    EXPECT_EQ(GetSurfaceBrush(paint)->name, "paint");
    ASSERT_EQ(CountVertices(paint), 3);
    EXPECT_NEAR(VertexX(paint, 0), 12, 1e-5);
    EXPECT_NEAR(VertexX(paint, 1), 10, 1e-5);
    EXPECT_NEAR(VertexY(paint, 1), 1, 1e-5);
    // Normals through the inverse transpose: plane x + y = 1 scaled by 2 in x.
    const eng::Vec3 n = eng::Normalized({0.5f, 1, 0});
    EXPECT_NEAR(VertexNX(paint, 0), n.x, 1e-5);
    EXPECT_NEAR(VertexNY(paint, 0), n.y, 1e-5);
}

TEST_F(B3DTest, VerticesWithoutNormalsGetSmoothNormals) {
    TMesh* m = Load(ChainModel(), eng::B3DMode::Tree);
    TEntity* tip = FindChild(m, "tip");
    ASSERT_NE(tip, nullptr);
    TSurface* s = GetSurface(tip, 1);
    ASSERT_NE(s, nullptr);
    // (0,1,0), (1,1,0), (0,1,1) clockwise from below: the face looks down.
    for (int v = 0; v < 3; ++v) EXPECT_NEAR(VertexNY(s, v), -1, 1e-6);
    EXPECT_EQ(CountSurfaces(FindChild(m, "part")), 1);
    EXPECT_FLOAT_EQ(VertexX(GetSurface(FindChild(m, "part"), 1), 0), 1);  // kept in its own space
}

TEST_F(B3DTest, FileWithoutNodesIsAnEmptyMesh) {
    TMesh* m = Load(File({Chunk("TEXS", {})}), eng::B3DMode::Static);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CountSurfaces(m), 0);
}

TEST_F(B3DTest, LoadMeshReadsFilesAndNamesTheFolder) {
    const std::string path = testing::TempDir() + "chain.b3d";
    const Bytes bytes = ChainModel();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TMesh* m = LoadAnimMesh(path);
    ASSERT_NE(m, nullptr);
    TSurface* paint = GetSurface(FindChild(m, "part"), 1);
    EXPECT_EQ(GetSurfaceBrush(paint)->modelDir, ExtractDir(path));

    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadMesh(testing::TempDir() + "missing.b3d"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "LoadMesh: " + testing::TempDir() + "missing.b3d: no such file\r\n");
}

}  // namespace
