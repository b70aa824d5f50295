// The files the build generated into bin/, read the way the showcase reads them: models through
// our engine's loader, texture sets and sprite textures through the platform's image loader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "platform/platform.h"
#include "tests/assets/b3d_reader.h"
#include "tests/assets/tga_header.h"

namespace assetgen {
namespace {

// Checks asset files on disk by loading each one and comparing what comes back with fixed
// expectations. Models go through the engine loader, where the tests count surfaces, triangles and
// child entities; for props, the file's own texture list is also read and matched against the
// loaded brushes. Textures are checked at two levels: the raw header for type, depth and size, and
// the decoded pixels for tiling, normals and alpha. Every path starts from the build's output
// directory, so the assets must be generated before these tests run.
const std::string kBin = ASSETS_BIN_DIR;

class GeneratedAssets : public ::testing::Test {
protected:
    // Runs after each test, even when an ASSERT has left the body early, so the tests do not free
    // the meshes they load.
    void TearDown() override { ClearWorld(); }
};

std::vector<std::string> ChildNames(TEntity* e) {
    std::vector<std::string> names;
    // Children are numbered from 1, so the count itself is a valid index.
    for (int i = 1; i <= CountChildren(e); ++i) names.push_back(EntityName(GetChild(e, i)));
    return names;
}

// A name shorter than the prefix is compared whole and does not match. With the prefix "light|", a
// name such as "light|255,0,0" matches but "light" does not.
bool HasChildStartingWith(TEntity* e, const std::string& prefix) {
    for (const std::string& n : ChildNames(e))
        if (n.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

TEST_F(GeneratedAssets, ModelsLoadWithTheirMarkers) {
    struct Case {
        const char* file;
        std::vector<std::string> markers;
    };
    const Case cases[] = {
        {"models/ceiling.b3d", {}},
        {"models/column.b3d", {}},
        {"models/cave.b3d", {}},
        {"models/rock.b3d", {}},
        {"models/torch1/torch1.b3d", {"flame"}},
        {"models/brazier/brazier.b3d", {"flame", "light|"}},
        {"models/candle1/candle1.b3d", {"candle"}},
        {"models/gem/gem.b3d", {}},
    };
    for (const Case& c : cases) {
        TMesh* mesh = LoadAnimMesh(kBin + "/" + c.file);
        // ASSERT ends the whole test, so the calls below never get a null mesh, but the cases
        // after a failing one are not tried.
        ASSERT_NE(mesh, nullptr) << c.file;
        ASSERT_GE(CountSurfaces(mesh), 1) << c.file;
        EXPECT_GT(CountTriangles(GetSurface(mesh, 1)), 0) << c.file;
        for (const std::string& m : c.markers) EXPECT_TRUE(HasChildStartingWith(mesh, m)) << c.file << ": " << m;
        // An empty marker list is a demand of its own: the model must have no children at all.
        if (c.markers.empty()) {
            EXPECT_EQ(CountChildren(mesh), 0) << c.file;
        }
    }
}

// The level builder collapses these two with LoadMesh and merges their first surface only.
TEST_F(GeneratedAssets, LevelBlocksAreOneSurfaceEach) {
    for (const char* file : {"models/ceiling.b3d", "models/column.b3d"}) {
        TMesh* mesh = LoadMesh(kBin + "/" + file);
        ASSERT_NE(mesh, nullptr) << file;
        EXPECT_EQ(CountSurfaces(mesh), 1) << file;
    }
}

TEST_F(GeneratedAssets, CaveFirstSurfaceHasUprightNormals) {
    TMesh* cave = LoadAnimMesh(kBin + "/models/cave.b3d");
    ASSERT_NE(cave, nullptr);
    TSurface* s = GetSurface(cave, 1);
    int upright = 0;
    // Vertices count from 0, unlike surfaces and children, which count from 1.
    for (int v = 0; v < CountVertices(s); ++v)
        if (std::fabs(VertexNY(s, v)) > 0.99f) ++upright;
    EXPECT_GT(upright, 100);
}

// Each prop's texture list names, for surface i + 1, the brush texture of that surface; the file
// is there beside the model and decodes, and the texture-set base the showcase derives from it
// has all five files.
TEST_F(GeneratedAssets, PropTextureListsMatchSurfacesAndFiles) {
    for (const char* prop : {"torch1/torch1", "brazier/brazier", "candle1/candle1", "gem/gem"}) {
        const std::string model = kBin + "/models/" + prop + ".b3d";
        // The same file is read twice: here for its raw texture list, and below by the engine
        // loader, whose brushes must agree with that list.
        const B3DModel file = ReadB3DFile(model);
        ASSERT_FALSE(file.textures.empty()) << prop;
        TMesh* mesh = LoadAnimMesh(model);
        ASSERT_NE(mesh, nullptr) << prop;
        // Entry i is looked up on surface i + 1, so there must be at least as many surfaces as
        // entries.
        ASSERT_GE(CountSurfaces(mesh), int(file.textures.size())) << prop;
        const std::string dir = ExtractDir(model);
        for (size_t i = 0; i < file.textures.size(); ++i) {
            TBrush* brush = GetSurfaceBrush(GetSurface(mesh, int(i) + 1));
            ASSERT_NE(brush, nullptr) << prop;
            ASSERT_GE(CountBrushTextures(brush), 1) << prop;
            EXPECT_EQ(BrushTextureName(brush, 0), file.textures[i].file) << prop;
            EXPECT_NE(LoadPixmap(dir + "/" + file.textures[i].file), nullptr) << prop;
            // For an entry "gem.png" the base ends in "/gem", and the files looked for are
            // gem.tga, gem_NRM.tga and so on.
            const std::string base = dir + "/" + StripExt(file.textures[i].file);
            for (const char* suffix : {".tga", "_NRM.tga", "_PBR.tga", "_MET.tga", "_EMI.tga"})
                EXPECT_TRUE(FileExists(base + suffix)) << base + suffix;
        }
    }
}

TEST_F(GeneratedAssets, TextureSetsAreFiveTrueColourFiles) {
    struct Case {
        const char* base;
        int size;
    };
    const Case cases[] = {
        {"textures/test1", 512},         {"textures/test2", 512},
        {"textures/moss", 512},          {"textures/metal", 512},
        {"textures/basalt", 512},        {"models/torch1/torch1", 256},
        {"models/brazier/brazier", 256}, {"models/candle1/candle1", 256},
        {"models/gem/gem", 256},
    };
    for (const Case& c : cases)
        for (const char* suffix : {".tga", "_NRM.tga", "_PBR.tga", "_MET.tga", "_EMI.tga"}) {
            const std::string path = kBin + "/" + c.base + suffix;
            const TgaHeader h = ReadTgaHeader(path);
            ASSERT_TRUE(h.ok) << path;
            EXPECT_EQ(h.type, 2) << path;
            EXPECT_EQ(h.depth, 24) << path;
            EXPECT_EQ(h.width, c.size) << path;
            EXPECT_EQ(h.height, c.size) << path;
            // An exact size: the 18-byte header plus three bytes per texel, with nothing after the
            // pixels. For 256 that is 18 + 196608 = 196626.
            EXPECT_EQ(h.fileSize, 18 + 3LL * c.size * c.size) << path;
        }
}

// The colour step between neighbouring texels across the wrap seam is no bigger than the steps
// between neighbours elsewhere in the map.
void ExpectTiles(const std::string& path) {
    const std::unique_ptr<TPixmap> p = LoadPixmap(path);
    // This returns from the helper only, so the caller still goes on to the next texture.
    ASSERT_NE(p, nullptr) << path;
    const int w = p->width, h = p->height;
    // Sums the absolute differences of the three colour channels, 0 to 765, leaving alpha out. The
    // modulo makes column 0 the right-hand neighbour of the last column.
    auto step = [&](int x, int y, int dx, int dy) {
        const uint32_t a = p->ReadPixel(x, y), b = p->ReadPixel((x + dx) % w, (y + dy) % h);
        int d = 0;
        for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        return double(d);
    };
    double seamX = 0, seamY = 0, allX = 0, allY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            allX += step(x, y, 1, 0);
            allY += step(x, y, 0, 1);
        }
    for (int i = 0; i < h; ++i) seamX += step(w - 1, i, 1, 0);
    for (int i = 0; i < w; ++i) seamY += step(i, h - 1, 0, 1);
    // The mean seam step may be up to twice the overall mean plus 2: with a mean of 3, up to 8
    // passes. The added 2 keeps an almost flat map, whose mean is near 0, from failing over a tiny
    // difference.
    EXPECT_LE(seamX / h, 2 * allX / (double(w) * h) + 2) << path << " does not tile across x";
    EXPECT_LE(seamY / w, 2 * allY / (double(w) * h) + 2) << path << " does not tile across y";
}

TEST_F(GeneratedAssets, LevelTexturesTile) {
    for (const char* name : {"test1", "test2", "moss", "metal", "basalt"})
        for (const char* suffix : {".tga", "_NRM.tga", "_PBR.tga"})
            ExpectTiles(kBin + "/textures/" + name + suffix);
}

// Normal maps hold unit tangent-space normals pointing out of the surface.
TEST_F(GeneratedAssets, NormalMapsHoldOutwardUnitNormals) {
    for (const char* name : {"textures/test1", "textures/moss", "models/gem/gem"}) {
        const std::unique_ptr<TPixmap> p = LoadPixmap(kBin + "/" + name + "_NRM.tga");
        ASSERT_NE(p, nullptr) << name;
        // A sparse grid is enough here: 74 rows by 103 columns on a 512 map.
        for (int y = 0; y < p->height; y += 7)
            for (int x = 0; x < p->width; x += 5) {
                const uint32_t c = p->ReadPixel(x, y);
                // Maps a byte from 0..255 to -1..1. The texel (128, 128, 255) becomes about
                // (0.004, 0.004, 1).
                const float nx = ((c >> 16) & 255) / 127.5f - 1, ny = ((c >> 8) & 255) / 127.5f - 1,
                            nz = (c & 255) / 127.5f - 1;
                ASSERT_GT(nz, 0.2f) << name;
                // The tolerance leaves room for rounding to 8 bits, which moves each component by
                // at most about 0.004.
                ASSERT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1, 0.03f) << name;
            }
    }
}

TEST_F(GeneratedAssets, SpriteTexturesFadeOutToTheirRim) {
    struct Case {
        const char* file;
        int size;
    };
    for (const Case& c : {Case{"fx/light.tga", 32}, Case{"fx/glow.tga", 128}}) {
        const std::string path = kBin + "/" + c.file;
        const TgaHeader h = ReadTgaHeader(path);
        // If the header cannot be read, type and depth stay 0 and both checks fail, so ok needs no
        // test.
        EXPECT_EQ(h.type, 2) << c.file;
        EXPECT_EQ(h.depth, 32) << c.file;
        const std::unique_ptr<TPixmap> p = LoadPixmap(path);
        ASSERT_NE(p, nullptr) << c.file;
        // The size must hold before the reads below, which take their coordinates from c.size and
        // not from the image.
        ASSERT_EQ(p->width, c.size);
        ASSERT_EQ(p->height, c.size);
        EXPECT_GE(p->ReadPixel(c.size / 2, c.size / 2) >> 24, 200u) << c.file;
        EXPECT_EQ(p->ReadPixel(0, 0) >> 24, 0u) << c.file;
        // The middle of an edge is the rim point nearest the centre, so alpha must already reach
        // zero within half the width, not just in the corners.
        EXPECT_EQ(p->ReadPixel(c.size / 2, 0) >> 24, 0u) << c.file;
    }
}

}  // namespace
}  // namespace assetgen
