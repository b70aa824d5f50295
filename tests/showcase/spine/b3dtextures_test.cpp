// The B3D texture-list reader: entries in file order turned into texture-set base names, the
// chunks it passes over, the 99-name room, damaged and cut-short files, and real files from
// other tools checked against their chunk dumps.
#include <filesystem>
#include <fstream>
#include <regex>

#include "spine_fixture.h"

namespace spinetest {
namespace {

using namespace velmora;

// Each test writes a B3D file built from chunk helpers into a scratch folder, runs GetB3DTextures
// on its path, and compares both the returned names and the console lines printed meanwhile. The
// expected names are base names without an extension, prefixed with the model's folder. An intact
// file must print nothing, while a damaged or missing one must print one line that contains its
// path. The last test applies the same reader to a folder of real models and takes its expected
// counts from text dumps stored beside them.
const std::string modelPath = "models/m/m.b3d";

// Puts the folder of modelPath before every base name, so "a" becomes "models/m/a". The order is
// kept, because the tests compare whole vectors and a swapped pair must fail.
std::vector<std::string> Prefixed(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back("models/m/" + n);
    return out;
}

using B3DTexturesTest = SpineTest;

TEST_F(B3DTexturesTest, ReadsTheFirstTextureListOfTheFileHeader) {
    struct Case {
        const char* what;
        Bytes contents;
        std::vector<std::string> expected;
    };
    const Bytes node = MeshNode("n", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {1});
    const Bytes abc = TexsChunk({"a.png", "b.jpg", "c.tga"});
    const Case cases[] = {
        {"TEXS first", Bytes().Add(abc).Add(BrusChunk(1)).Add(node), {"a", "b", "c"}},
        {"BRUS and NODE, no TEXS", Bytes().Add(BrusChunk(2)).Add(node), {}},
        {"NODE first, TEXS after it", Bytes().Add(node).Add(abc), {"a", "b", "c"}},
        {"empty TEXS", Bytes().Add(TexsChunk({})).Add(node), {}},
        {"nothing but the version", Bytes(), {}},
        {"tags are case-sensitive", Bytes().Add(Chunk("texs", TexsEntry("x.png"))).Add(abc), {"a", "b", "c"}},
        {"only the first TEXS", Bytes().Add(TexsChunk({"one.png"})).Add(TexsChunk({"two.png"})), {"one"}},
        {"unknown chunks passed over", Bytes().Add(Chunk("SEQS", Bytes().Str("Animation").Int(1))).Add(Chunk("PIVO", Bytes())).Add(abc), {"a", "b", "c"}},
    };
    // A new folder for each case keeps one case's model from being read by the next. The names are
    // assigned inside the lambda because PrintedLines returns the console lines, not the reader's
    // result.
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.Write(modelPath, B3DFile(c.contents).data);
        std::vector<std::string> names;
        const auto lines = PrintedLines([&] { names = GetB3DTextures(modelPath); });
        EXPECT_EQ(names, Prefixed(c.expected)) << c.what;
        EXPECT_TRUE(lines.empty()) << c.what << ": " << (lines.empty() ? "" : lines[0]);
    }
}

TEST_F(B3DTexturesTest, NamesBecomeBaseNamesBesideTheModel) {
    const std::pair<std::string, std::string> cases[] = {
        {"wood", "wood"},                            // no extension
        {"wood.old.png", "wood.old"},                // only the last one goes
        {"tex\\wood.png", "tex/wood"},
        {"dir.v2\\wood", "dir.v2/wood"},             // a dot before a separator stays
        {"D:\\art\\wood.jpg", "D:/art/wood"},        // absolute names stay inside the model folder
        {"metal.", "metal"},
        {"\xE9t\xE9.png", "\xC3\xA9t\xC3\xA9"},      // bytes are characters 0 to 255
    };
    // All names go into one texture list, so a single read checks every conversion and also that
    // no entry shifts its neighbours. Entry i must give expected[i].
    std::vector<std::string> entries, expected;
    for (const auto& c : cases) {
        entries.push_back(c.first);
        expected.push_back(c.second);
    }
    ScratchDir dir;
    dir.Write(modelPath, B3DFile(TexsChunk(entries)).data);
    EXPECT_EQ(GetB3DTextures(modelPath), Prefixed(expected));

    // A model path without a folder gives an empty prefix: "here.b3d" with "wood.png" must yield
    // plain "wood", with no slash or dot in front.
    dir.Write("here.b3d", B3DFile(TexsChunk({"wood.png"})).data);
    EXPECT_EQ(GetB3DTextures("here.b3d"), std::vector<std::string>{"wood"});
}

TEST_F(B3DTexturesTest, KeepsNinetyNineNamesAndReadsPastTheRest) {
    std::vector<std::string> entries;
    // The entries run from t0 to t119, so 99 names end at t98 and 21 are left over. The numbering
    // shows which ones were kept: the first 99, not the last.
    for (int i = 0; i < 120; ++i) entries.push_back("t" + std::to_string(i) + ".png");
    ScratchDir dir;
    dir.Write(modelPath, B3DFile(Bytes().Add(TexsChunk(entries)).Add(BrusChunk(1))).data);
    std::vector<std::string> names;
    const auto lines = PrintedLines([&] { names = GetB3DTextures(modelPath); });
    // The size is asserted first because front() and back() are undefined on an empty vector.
    ASSERT_EQ(names.size(), 99u);
    EXPECT_EQ(names.front(), "models/m/t0");
    EXPECT_EQ(names.back(), "models/m/t98");
    // Running out of room is not damage, so the 21 surplus entries must pass without a console
    // line.
    EXPECT_TRUE(lines.empty());
}

// Two good entries, then one that the damage hits: the good ones come back, with one line.
TEST_F(B3DTexturesTest, DamagedFilesEndTheWalkWithOneLineAndTheNamesSoFar) {
    const Bytes good = Bytes().Add(TexsEntry("a.png")).Add(TexsEntry("b.png"));
    const Bytes whole = B3DFile(Chunk("TEXS", Bytes().Add(good).Add(TexsEntry("c.png"))));
    // Works on a copy, so each case starts from the undamaged file. The size fields in the headers
    // stay as they were, which means that both BB3D and TEXS claim more bytes than the shortened
    // file holds. An entry is its name, a 0 byte and 28 bytes of numbers, so cut(5) stops within
    // the numbers, while cut(29) also removes the 0 byte and leaves the name open.
    auto cut = [&](size_t bytesFromEnd) {
        Bytes b = whole;
        b.data.resize(b.data.size() - bytesFromEnd);
        return b;
    };
    // Here the entries are shortened before the chunk is built around them. The file is complete,
    // but the third entry needs 10 bytes more than its TEXS chunk has left, so the check against
    // the chunk's end has to catch it.
    Bytes shortTexs = Bytes().Add(good).Add(TexsEntry("c.png"));
    shortTexs.data.resize(shortTexs.data.size() - 10);
    // Stepping over a chunk adds its size to the read position, so a size of -100 would move the
    // walk backwards. It has to end there instead.
    Bytes negative;
    negative.Raw("BRUS").Int(-100);
    Bytes beyondFile;                                // BB3D and BRUS both claim far more
    // BRUS claims 1048576 bytes and BB3D 2097152, so the inner chunk fits its parent. Only a
    // comparison with the real length of the file, 24 bytes, shows the damage.
    beyondFile.Raw("BB3D").Int(1 << 21).Int(1).Raw("BRUS").Int(1 << 20).Int(0);

    struct Case {
        const char* what;
        Bytes file;
        size_t names;
    };
    const Case cases[] = {
        {"cut inside the last entry's numbers", cut(5), 2},
        {"cut inside the last entry's name", cut(29), 2},
        {"cut inside the file header", Bytes().Raw("BB3"), 0},
        {"entry running past its chunk", B3DFile(Chunk("TEXS", shortTexs)), 2},
        {"TEXS running past the file header", [] {
             // The tag, size and version of BB3D take 12 bytes and the TEXS tag 4, so index 16 is
             // the lowest byte of the little-endian TEXS size. Setting it to 127 exceeds the 34
             // bytes of the single entry. No name is expected, although that entry itself is
             // whole: the chunk is refused before its entries are read.
             Bytes b = B3DFile(TexsChunk({"a.png"}));
             b.data[8 + 4 + 4] = 0x7F;               // TEXS size beyond BB3D's end
             return b;
         }(), 0},
        {"negative chunk size", B3DFile(negative), 0},
        {"chunk passed over beyond the end of the file", beyondFile, 0},
        {"name without its 0 byte inside its chunk", B3DFile(Chunk("TEXS", Bytes().Raw("abc"))), 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.Write(modelPath, c.file.data);
        std::vector<std::string> names;
        const auto lines = PrintedLines([&] { names = GetB3DTextures(modelPath); });
        EXPECT_EQ(names.size(), c.names) << c.what;
        // An ASSERT, since the next checks index lines[0]. It leaves the whole test on failure, so
        // the remaining cases do not run.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(modelPath), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
        // The other cases expect no names, which the size check already covers.
        if (c.names == 2) {
            EXPECT_EQ(names, Prefixed({"a", "b"})) << c.what;
        }
    }
}

TEST_F(B3DTexturesTest, MissingFileGivesOneLineAndNoNames) {
    ScratchDir dir;
    std::vector<std::string> names;
    const auto lines = PrintedLines([&] { names = GetB3DTextures("models/none.b3d"); });
    EXPECT_TRUE(names.empty());
    // Guards the lines[0] below. An unopened file must be reported once, by the path as the caller
    // gave it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("models/none.b3d"), std::string::npos);
}

// The texture entries that the chunk dump of a real file lists for its first TEXS chunk.
size_t DumpedTextureCount(const std::string& dumpFile) {
    std::ifstream in(dumpFile);
    std::string line;
    bool inTexs = false;
    size_t count = 0;
    // An entry line has exactly two leading spaces, then an index in brackets and a space, as in "
    // tex[0] ".
    const std::regex entry(R"(^  tex\[\d+\] )");
    while (std::getline(in, line)) {
        if (!inTexs) {
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test. The heading itself is not counted.
            inTexs = line.rfind("TEXS (", 0) == 0;
        } else if (std::regex_search(line, entry)) {
            ++count;
        } else {
            // The first line that is not an entry ends the count. A later TEXS chunk in the dump
            // therefore adds nothing, in step with the reader, which uses only the first list.
            break;
        }
    }
    return count;
}

// The macro has to expand to a string literal, because the slash is joined to it by the compiler.
// Later code relies on that slash when it appends file names.
const std::string realworld = REALWORLD_B3D_DIR "/";

TEST_F(B3DTexturesTest, RealFilesGiveEveryTextureOfTheirList) {
    if (!std::filesystem::exists(realworld)) GTEST_SKIP() << "no real-world corpus here";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(realworld)) {
        // Also passes over the chunks folder that holds the dumps.
        if (entry.path().extension() != ".b3d") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        std::vector<std::string> names;
        const auto lines = PrintedLines([&] { names = GetB3DTextures(entry.path().string()); });
        // The reader stops at 99 names, so a dump with 120 entries must still compare equal to 99.
        EXPECT_EQ(names.size(), std::min<size_t>(99, DumpedTextureCount(realworld + "chunks/" + name + ".txt")))
            << name;
        EXPECT_TRUE(lines.empty()) << name << ": " << (lines.empty() ? "" : lines[0]);
        for (const std::string& n : names) EXPECT_EQ(n.rfind(realworld, 0), 0u) << n;
    }
    // Without this check, a folder with few or no models would let the loop pass having tested
    // almost nothing.
    EXPECT_GT(files, 100);

    // The loop above checks only counts and prefixes; these four fix the names themselves,
    // including an absolute path with spaces and a model with no textures.
    const std::pair<std::string, std::vector<std::string>> known[] = {
        {"008_2.b3d", {"dirtymetal", "controlpanel", "008_2_lm1"}},
        {"106_2.b3d", {"D:/SCP - CB - Vanilla/GFX/npcs/106_diffuse"}},
        {"1123_hb.b3d", {"hardmetalwall", "1123_hb_lm1"}},
        {"testentities_sam.b3d", {}},
    };
    for (const auto& k : known) {
        std::vector<std::string> expected;
        for (const std::string& n : k.second) expected.push_back(realworld.substr(0, realworld.size() - 1) + "/" + n);
        EXPECT_EQ(GetB3DTextures(realworld + k.first), expected) << k.first;
    }
}

}  // namespace
}  // namespace spinetest
