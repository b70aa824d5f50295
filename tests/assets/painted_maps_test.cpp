// Painted map sets: normals derived from height (Sobel, green up, wrapping), cavities darkened,
// and the seven files named and typed as a texture-painting tool exports them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "assets/gen/painted_maps.h"
#include "tests/assets/tga_header.h"

namespace assetgen {
namespace {

constexpr int kN = 16;

std::vector<float> HeightField(float (*h)(int x, int y)) {
    std::vector<float> v(kN * kN);
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x) v[y * kN + x] = h(x, y);
    return v;
}

TEST(PaintedMaps, NormalsTiltAwayFromRisingHeight) {
    struct Case {
        const char* what;
        float (*height)(int x, int y);
        int redSign, greenSign;   // of the channel minus mid-grey at the centre texel
    };
    const Case cases[] = {
        {"flat", [](int, int) { return 0.5f; }, 0, 0},
        {"rising to the right", [](int x, int) { return 0.02f * x; }, -1, 0},
        {"rising to the left", [](int x, int) { return 0.3f - 0.02f * x; }, 1, 0},
        // Rising toward the bottom row tilts the normal toward the top: green up.
        {"rising downward", [](int, int y) { return 0.02f * y; }, 0, 1},
        {"rising upward", [](int, int y) { return 0.3f - 0.02f * y; }, 0, -1},
    };
    auto sign = [](float v) { return std::fabs(v) < 1e-4f ? 0 : (v > 0 ? 1 : -1); };
    for (const Case& c : cases) {
        const std::vector<Rgb> n = NormalsFromHeight(HeightField(c.height), kN, 10);
        const Rgb& mid = n[8 * kN + 8];
        EXPECT_EQ(sign(mid.r - 0.5f), c.redSign) << c.what;
        EXPECT_EQ(sign(mid.g - 0.5f), c.greenSign) << c.what;
        EXPECT_GT(mid.b, 0.5f) << c.what;
        const float len = std::sqrt((2 * mid.r - 1) * (2 * mid.r - 1) + (2 * mid.g - 1) * (2 * mid.g - 1) +
                                    (2 * mid.b - 1) * (2 * mid.b - 1));
        EXPECT_NEAR(len, 1, 1e-4) << c.what;
    }
}

// A tiling map's edge texels see their neighbours across the edge: a ridge on the first column
// tilts the last column's normals just as it tilts the second column's, mirrored.
TEST(PaintedMaps, NormalsWrapAtTheEdges) {
    const std::vector<Rgb> n = NormalsFromHeight(HeightField([](int x, int) {
        return x == 0 ? 1.0f : 0.0f;   // a one-texel ridge on the first column
    }), kN, 10);
    EXPECT_LT(n[8 * kN + kN - 1].r, 0.5f - 0.1f) << "the last column does not see the ridge";
    EXPECT_NEAR(n[8 * kN + kN - 1].r - 0.5f, 0.5f - n[8 * kN + 1].r, 1e-5);
}

TEST(PaintedMaps, CavitiesAreOccluded) {
    const MapSet m = PaintMapSet(32, 4, [](float u, float v) {
        Texel t;
        t.height = std::hypot(u - 0.5f, v - 0.5f) < 0.04f ? 0.0f : 0.6f;   // a narrow pit
        return t;
    });
    EXPECT_LT(m.occlusion[16 * 32 + 16], 0.5f);
    EXPECT_FLOAT_EQ(m.occlusion[2 * 32 + 2], 1.0f);
}

TEST(PaintedMaps, SevenFilesAsATexturePainterExportsThem) {
    const std::string dir = testing::TempDir() + "/painted_maps_test";
    std::filesystem::remove_all(dir);
    const MapSet m = PaintMapSet(8, 4, [](float u, float) {
        Texel t;
        t.base = {u, 0.2f, 0.9f};
        return t;
    });
    EXPECT_EQ(WriteMapSet(m, dir, "Rock"), dir + "/Rock_BaseColor.tga");
    for (const char* map : {"BaseColor", "Normal", "AmbientOcclusion", "Roughness", "Metallic", "Emissive"}) {
        const TgaHeader h = ReadTgaHeader(dir + "/Rock_" + std::string(map) + ".tga");
        ASSERT_TRUE(h.ok) << map;
        EXPECT_EQ(h.type, 2) << map;
        EXPECT_EQ(h.depth, 24) << map;
        EXPECT_EQ(h.width, 8) << map;
        EXPECT_EQ(h.fileSize, 18 + 8 * 8 * 3) << map;
    }
    const TgaHeader height = ReadTgaHeader(dir + "/Rock_Height.tga");
    ASSERT_TRUE(height.ok);
    EXPECT_EQ(height.type, 3);
    EXPECT_EQ(height.depth, 8);
    EXPECT_EQ(height.fileSize, 18 + 8 * 8);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace assetgen
