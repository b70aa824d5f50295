// The B3D writer: what it writes reads back unchanged, every chunk size adds up, real files from
// other tools read with the same reader, and bad indices are refused instead of written.
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/gen/b3d_writer.h"
#include "platform/platform.h"
#include "tests/assets/b3d_reader.h"

namespace assetgen {
namespace {

// Shared fixture. It holds two textures, two brushes and four root vertices, so valid ids run
// 0..1, 0..1 and 0..3; the refusal cases below step just past these limits. Changing a count here
// means changing those cases too.
B3DModel TwoSurfaceModel() {
    B3DModel m;
    m.textures = {{"wood.png", 1, 2}, {"iron.png", 9, 3}};
    B3DBrush wood;
    wood.name = "wood";
    wood.textures = {0};
    B3DBrush iron;
    iron.name = "iron";
    iron.shininess = 0.5f;
    iron.textures = {1};
    m.brushes = {wood, iron};
    m.root.name = "prop";
    m.root.position[1] = 2;
    m.root.hasMesh = true;
    m.root.mesh.vertices = {{0, 0, 0, 0, 0, -1, 0, 0}, {0, 1, 0, 0, 0, -1, 0, 1},
                            {1, 0, 0, 0, 0, -1, 1, 0}, {1, 1, 0, 0, 0, -1, 1, 1}};
    // Each surface is a brush id followed by its vertex ids, three per triangle. The two triangles
    // share the edge between vertices 1 and 2 and together cover the unit square.
    m.root.mesh.surfaces = {{0, {0, 1, 2}}, {1, {2, 1, 3}}};
    B3DNode flame;
    flame.name = "flame";
    flame.position[0] = 1.5f;
    flame.position[2] = -4;
    B3DNode light;
    light.name = "light|255,128,0";
    m.root.children = {flame, light};
    return m;
}

TEST(B3DWriter, ModelReadsBackUnchanged) {
    const B3DModel in = TwoSurfaceModel();
    const B3DModel out = DecodeB3D(EncodeB3D(in));

    // The size checks are ASSERTs because the lines after them index element 1, which must not be
    // read from a shorter vector.
    ASSERT_EQ(out.textures.size(), 2u);
    EXPECT_EQ(out.textures[1].file, "iron.png");
    EXPECT_EQ(out.textures[1].flags, 9);
    EXPECT_EQ(out.textures[1].blend, 3);
    ASSERT_EQ(out.brushes.size(), 2u);
    EXPECT_EQ(out.brushes[1].name, "iron");
    EXPECT_FLOAT_EQ(out.brushes[1].shininess, 0.5f);
    EXPECT_EQ(out.brushes[1].textures, std::vector<int>{1});

    EXPECT_EQ(out.root.name, "prop");
    EXPECT_FLOAT_EQ(out.root.position[1], 2);
    // The fixture never sets a rotation, so this checks that the default one survives the round
    // trip.
    EXPECT_FLOAT_EQ(out.root.rotation[0], 1);   // identity quaternion, w first
    ASSERT_TRUE(out.root.hasMesh);
    ASSERT_EQ(out.root.mesh.vertices.size(), 4u);
    // The last vertex is compared in all eight floats, so a slip in the vertex stride or field
    // order would show here.
    const B3DVertex& v = out.root.mesh.vertices[3];
    EXPECT_EQ(std::vector<float>({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v}),
              std::vector<float>({1, 1, 0, 0, 0, -1, 1, 1}));
    ASSERT_EQ(out.root.mesh.surfaces.size(), 2u);
    EXPECT_EQ(out.root.mesh.surfaces[1].brush, 1);
    EXPECT_EQ(out.root.mesh.surfaces[1].indices, (std::vector<int>{2, 1, 3}));

    ASSERT_EQ(out.root.children.size(), 2u);
    EXPECT_EQ(out.root.children[0].name, "flame");
    EXPECT_FLOAT_EQ(out.root.children[0].position[0], 1.5f);
    EXPECT_FLOAT_EQ(out.root.children[0].position[2], -4);
    EXPECT_FALSE(out.root.children[0].hasMesh);
    EXPECT_EQ(out.root.children[1].name, "light|255,128,0");
}

TEST(B3DWriter, HeaderAndChunkSizesSpanTheFile) {
    const std::vector<unsigned char> bytes = EncodeB3D(TwoSurfaceModel());
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "BB3D");
    // The size is stored low byte first. The top byte is cast before its shift because a value of
    // 128 or more shifted by 24 does not fit a signed int.
    const uint32_t size = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    // The stored size leaves out the eight bytes of the tag and the size field itself.
    EXPECT_EQ(size, bytes.size() - 8);
    EXPECT_EQ(bytes[8], 1);   // version
    // Offset 12 follows the tag, size and version, four bytes each, so this is the first nested
    // chunk.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "TEXS");
}

TEST(B3DWriter, ModelWithoutTexturesHasNoTextureOrBrushChunk) {
    B3DModel m;
    m.root.name = "bare";
    m.root.hasMesh = true;
    m.root.mesh.vertices.resize(3);
    // Brush -1 means no brush; it must be accepted although the model has no brushes.
    m.root.mesh.surfaces = {{-1, {0, 1, 2}}};
    const std::vector<unsigned char> bytes = EncodeB3D(m);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "NODE");
    const B3DModel out = DecodeB3D(bytes);
    EXPECT_TRUE(out.textures.empty());
    EXPECT_EQ(out.root.mesh.surfaces.at(0).brush, -1);
}

TEST(B3DWriter, RefusesIndicesOutsideTheModel) {
    struct Case {
        const char* what;
        void (*spoil)(B3DModel&);
    };
    // Each entry breaks one thing in an otherwise valid model. The partial triangle appends the
    // valid id 0, so only the count, four instead of three, is wrong.
    const Case cases[] = {
        {"vertex id", [](B3DModel& m) { m.root.mesh.surfaces[0].indices[2] = 4; }},
        {"negative vertex id", [](B3DModel& m) { m.root.mesh.surfaces[0].indices[0] = -1; }},
        {"partial triangle", [](B3DModel& m) { m.root.mesh.surfaces[0].indices.push_back(0); }},
        {"brush id", [](B3DModel& m) { m.root.mesh.surfaces[1].brush = 2; }},
        {"texture id", [](B3DModel& m) { m.brushes[0].textures[0] = 2; }},
        {"child's vertex id",
         [](B3DModel& m) {
             // The child has no vertices of its own, so ids 0 to 2 are out of range there although
             // the root has four: ids count within their own node's mesh, and the check must
             // descend into children.
             m.root.children[0].hasMesh = true;
             m.root.children[0].mesh.surfaces = {{-1, {0, 1, 2}}};
         }},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps one case's damage from causing the next one's throw.
        B3DModel m = TwoSurfaceModel();
        c.spoil(m);
        EXPECT_THROW(EncodeB3D(m), std::invalid_argument) << c.what;
    }
}

// The reader the model tests rely on agrees with files written by other tools.
TEST(B3DWriter, TestReaderReadsARealFile) {
    // The sample models are optional: without this marker file the test is skipped, not failed.
    if (!FileExists(REALWORLD_B3D_DIR "/SOURCES.md"))
        GTEST_SKIP() << "no real-world models at " << REALWORLD_B3D_DIR;
    const B3DModel m = ReadB3DFile(std::string(REALWORLD_B3D_DIR) + "/1499object10.b3d");
    ASSERT_EQ(m.textures.size(), 1u);
    EXPECT_EQ(m.textures[0].file, "grit2.jpg");
    EXPECT_EQ(m.textures[0].blend, 5);
    ASSERT_EQ(m.brushes.size(), 1u);
    EXPECT_EQ(m.brushes[0].name, "grit");
    EXPECT_EQ(m.root.name, "Scene_Root");
    EXPECT_EQ(m.root.mesh.vertices.size(), 18u);
    ASSERT_EQ(m.root.mesh.surfaces.size(), 1u);
    // 24 indices make eight triangles over 18 vertices, so some vertices are shared.
    EXPECT_EQ(m.root.mesh.surfaces[0].indices.size(), 24u);
}

}  // namespace
}  // namespace assetgen
