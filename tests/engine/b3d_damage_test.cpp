// Damaged model files: each kind of damage gives one console line naming the file and the
// fault and a null result; truncated and corrupted copies of real files never crash the reader
// nor give a mesh whose triangles name missing vertices.
#include <fstream>

#include "b3d_builder.h"
#include "engine/src/b3d.h"
#include "engine_test_util.h"

namespace {

using namespace b3dtest;

// Feeds damaged B3D bytes to the loader and checks how it refuses them. The hand-built cases go
// through a file and LoadMesh, so the console line is compared as well; the other tests call
// LoadB3DFromMemory and look at its error string. LoadDamaged accepts either outcome but wants it
// consistent: a mesh with no error and indices in range, or null with an error. The tests on real
// models are skipped when their folder has no SOURCES.md.
class B3DDamageTest : public EngineTest {};

// The size in the header is whatever the caller says, independent of the body's length, so a chunk
// can claim 1000 bytes or -5.
Bytes Raw(const char* tag, int32_t size, const Bytes& body) {
    return Cat({Bytes(tag, tag + 4), I32(size), body});
}

// The mesh names no brush and has three vertices, so 0 to 2 are its valid indices. The caller's
// tris go in unchecked: they may be a broken chunk or nothing at all.
Bytes OneTriangleMesh(const Bytes& tris) {
    return Chunk("MESH", Cat({I32(-1), PlainVertices({0, 0, 0, 0, 1, 0, 1, 0, 0}), tris}));
}

// Built from the inside out. The leaf counts as a level: depth 1 is the leaf alone, and depth 100
// wraps it in 99 nodes.
Bytes NestedNodes(int depth) {
    Bytes node = IdentityNode("leaf");
    for (int i = 1; i < depth; ++i) node = IdentityNode("n", node);
    return node;
}

// The fixed part of a NODE: its name, then position, scale and a rotation with w first, here the
// identity. Cases append to it or wrap it in Raw when they need a wrong size.
const Bytes kNodeHead = Cat({Str("n"), Floats({0, 0, 0, 1, 1, 1, 1, 0, 0, 0})});

struct DamageCase {
    const char* name;
    Bytes file;
    const char* message;
};

std::vector<DamageCase> DamageCases() {
    // Cutting 10 bytes off this valid file leaves the outer chunk's size 10 too large, which is
    // the fault the truncated case expects.
    const Bytes good = File({IdentityNode("root", OneTriangleMesh(Tris(-1, {0, 1, 2})))});
    // Some cases need a closer look. The odd tag is split into two literals because \xff followed
    // by E would read as one longer hex escape; its two unprintable bytes appear as question marks
    // in the message. The partial triangle has a brush id and two indices, one short of a corner
    // triple. The partial vertex declares no flags and no coordinate sets, so a vertex is three
    // floats and the fourth is left over.
    return {
        {"empty", {}, "the file is empty"},
        {"foreign", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a B3D file"},
        {"header cut", Bytes{'B', 'B', '3', 'D', 1}, "the file ends inside its header"},
        {"truncated", Bytes(good.begin(), good.end() - 10), "chunk BB3D runs past the end of the file"},
        {"node past parent", Chunk("BB3D", Cat({I32(1), Raw("NODE", 1000, kNodeHead)})),
         "chunk NODE runs past its parent"},
        {"negative size", Chunk("BB3D", Cat({I32(1), Raw("NODE", -5, kNodeHead)})),
         "chunk NODE has a negative size"},
        {"odd tag", Chunk("BB3D", Cat({I32(1), Raw("N\x01\xff" "E", 99, {})})),
         "chunk N??E runs past its parent"},
        {"index past vertices", File({IdentityNode("r", OneTriangleMesh(Tris(-1, {0, 1, 3})))}),
         "TRIS vertex index 3 is past the 3 vertices"},
        {"negative index", File({IdentityNode("r", OneTriangleMesh(Tris(-1, {0, -1, 2})))}),
         "TRIS vertex index -1 is past the 3 vertices"},
        {"triangles before vertices",
         File({IdentityNode("r", Chunk("MESH", Cat({I32(-1), Tris(-1, {0, 0, 0})})))}),
         "TRIS vertex index 0 is past the 0 vertices"},
        {"partial triangle", File({IdentityNode("r", OneTriangleMesh(Chunk("TRIS", Ints({-1, 0, 1}))))}),
         "TRIS does not hold a whole number of triangles"},
        {"partial vertex",
         File({IdentityNode("r", Chunk("MESH", Cat({I32(-1), Chunk("VRTS", Cat({Ints({0, 0, 0}), Floats({1, 2, 3, 4})}))})))}),
         "VRTS does not hold a whole number of vertices"},
        {"too many coordinate sets",
         File({IdentityNode("r", Chunk("MESH", Cat({I32(-1), Chunk("VRTS", Ints({0, 1000, 2}))})))}),
         "VRTS has 1000 texture coordinate sets of 2"},
        {"brush texture count", File({Chunk("BRUS", Cat({I32(1000000), Str("b")}))}),
         "BRUS texture count 1000000 does not fit its chunk"},
        {"brush texture id", File({Chunk("BRUS", Cat({I32(1), Str("b"), Floats({1, 1, 1, 1, 0}), Ints({1, 0, 3})}))}),
         "brush 0 names texture 3 of 0"},
        {"triangle brush id", File({IdentityNode("r", OneTriangleMesh(Tris(5, {0, 1, 2})))}),
         "TRIS names brush 5 of 0"},
        {"mesh brush id", File({IdentityNode("r", Chunk("MESH", I32(-2)))}), "MESH names brush -2 of 0"},
        {"unterminated name", File({Chunk("NODE", Bytes{'a', 'b', 'c'})}), "a name in chunk NODE runs past its end"},
        {"node cut short", File({Chunk("NODE", Cat({Str("n"), Floats({0, 0})}))}),
         "chunk NODE ends inside its contents"},
        {"texture entry cut short", File({Chunk("TEXS", Cat({Str("a.png"), Ints({1, 2})}))}),
         "chunk TEXS ends inside its contents"},
        {"chunk header cut", File({Chunk("NODE", Cat({kNodeHead, Bytes{'M', 'E', 'S'}}))}),
         "a chunk header runs past its parent"},
        {"two meshes", File({IdentityNode("r", Cat({OneTriangleMesh({}), OneTriangleMesh({})}))}),
         "a NODE holds two MESH chunks"},
        {"two vertex chunks",
         File({IdentityNode("r", Chunk("MESH", Cat({I32(-1), PlainVertices({}), PlainVertices({})})))}),
         "a MESH holds two VRTS chunks"},
        {"nested too deeply", File({NestedNodes(101)}), "nodes are nested deeper than 100"},
    };
}

TEST_F(B3DDamageTest, EachFaultGivesOneLineAndNoMesh) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = testing::TempDir() + "damaged.b3d";
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before LoadMesh opens the file. Truncating keeps a shorter case from inheriting the tail
        // of a longer one.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.file.data()), c.file.size());
        testing::internal::CaptureStdout();
        TMesh* m = LoadMesh(path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m, nullptr);
        // Comparing the whole output also proves that nothing else was printed.
        EXPECT_EQ(out, "LoadMesh: " + path + ": " + c.message + "\r\n");
    }
    EXPECT_TRUE(eng::AllEntities().empty());  // nothing half-built is left behind
}

TEST_F(B3DDamageTest, DeepButAllowedNestingLoads) {
    // Exactly at the limit; the table's last case, one level deeper, is refused.
    const Bytes file = File({NestedNodes(100)});
    std::string error;
    TMesh* m = eng::LoadB3DFromMemory(file.data(), file.size(), "", eng::B3DMode::Tree, nullptr, error);
    ASSERT_NE(m, nullptr) << error;
    // Finding the innermost node shows that no level was dropped on the way.
    EXPECT_NE(FindChild(m, "leaf"), nullptr);
}

Bytes ReadReal(const std::string& name) {
    std::vector<uint8_t> bytes;
    // EXPECT, because the ASSERT macros can't be used in a function that returns a value.
    EXPECT_TRUE(LoadFileBytes(std::string(REALWORLD_B3D_DIR) + "/" + name, bytes)) << name;
    return bytes;
}

// What rendering relies on: every triangle corner names a vertex of its surface.
void ExpectDrawable(TEntity* e) {
    // Surfaces are numbered from 1.
    for (int s = 1; s <= CountSurfaces(e); ++s) {
        TSurface* surf = GetSurface(e, s);
        for (uint32_t i : surf->indices) ASSERT_LT(i, surf->vertices.size());
    }
    for (TEntity* c : e->children) ExpectDrawable(c);
}

void LoadDamaged(const Bytes& bytes, eng::B3DMode mode) {
    std::string error;
    TMesh* m = eng::LoadB3DFromMemory(bytes.data(), bytes.size(), "", mode, nullptr, error);
    if (m) {
        EXPECT_EQ(error, "");
        ExpectDrawable(m);
        // Hundreds of loads run within one test, so each mesh is freed before the next.
        FreeEntity(m);
    } else {
        EXPECT_NE(error, "");
    }
}

const char* const kSamples[] = {"008_2.b3d", "clipboard.b3d", "origami.b3d", "1123_hb.b3d",
                                "WusonBlitz.b3d", "ninja.b3d", "fan.b3d"};

TEST_F(B3DDamageTest, TruncatedRealFilesAreRefusedCleanly) {
    if (!FileExists(REALWORLD_B3D_DIR "/SOURCES.md"))
        GTEST_SKIP() << "no real-world models at " << REALWORLD_B3D_DIR;
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const Bytes whole = ReadReal(name);
        // About 400 cuts per file whatever its size: 100000 bytes give steps of 250. Without the
        // minimum of 1, a file under 400 bytes would give step 0 and the loop would never end.
        const size_t step = std::max<size_t>(1, whole.size() / 400);
        for (size_t cut = 0; cut < whole.size(); cut += step) {
            Bytes part(whole.begin(), whole.begin() + cut);
            std::string error;
            // The outer chunk still declares its full size, so any shorter copy has to be refused,
            // the empty one at cut 0 included.
            EXPECT_EQ(eng::LoadB3DFromMemory(part.data(), part.size(), "", eng::B3DMode::Static, nullptr, error),
                      nullptr);
            EXPECT_NE(error, "");
            // The same cut with the file chunk's size made to fit: the damage is now inside.
            if (cut >= 8) {
                // The size field sits at bytes 4 to 7 and doesn't count the 8-byte header: a cut
                // at 250 stores 242. The load may now succeed, for instance when the cut falls
                // between two chunks, so LoadDamaged judges it.
                const Bytes size = I32(static_cast<int32_t>(cut - 8));
                std::copy(size.begin(), size.end(), part.begin() + 4);
                LoadDamaged(part, eng::B3DMode::Tree);
                LoadDamaged(part, eng::B3DMode::Static);
            }
        }
    }
}

TEST_F(B3DDamageTest, CorruptedRealFilesNeverGiveBrokenMeshes) {
    if (!FileExists(REALWORLD_B3D_DIR "/SOURCES.md"))
        GTEST_SKIP() << "no real-world models at " << REALWORLD_B3D_DIR;
    // A fixed seed and a generator of its own give the same damage on each run, so a failure can
    // be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const Bytes whole = ReadReal(name);
        for (int round = 0; round < 300; ++round) {
            Bytes bytes = whole;
            const int changes = 1 + next() % 4;
            for (int k = 0; k < changes; ++k) {
                const size_t at = next() % bytes.size();
                // Sizes, counts and indices are the interesting targets: whole ints as well as bytes.
                if (next() % 2 && at + 4 <= bytes.size()) {
                    // The shift by 0 to 31 spreads the values over all magnitudes and keeps the
                    // sign: huge numbers, small plausible counts, and 0 or -1 at a shift of 31.
                    const Bytes v = I32(static_cast<int32_t>(next()) >> (next() % 32));
                    std::copy(v.begin(), v.end(), bytes.begin() + at);
                } else {
                    bytes[at] = static_cast<uint8_t>(next());
                }
            }
            // Even rounds load as Static, odd ones as Tree.
            LoadDamaged(bytes, round % 2 ? eng::B3DMode::Tree : eng::B3DMode::Static);
        }
    }
}

}  // namespace
