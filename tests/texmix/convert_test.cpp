// A whole converter run on small map sets: the console transcript, the five files and their
// pixels, and the runs where maps are missing, misshapen or cannot be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "tests/texmix/texmix_test_files.h"
#include "texmix/convert.h"

namespace {

using V = MapSetValues;

// The saved files hold no such padding: a row is 5 * 3 = 15 bytes, and a whole 24-bit file is 18 +
// 45 = 63.
constexpr int kW = 5;  // odd, so rows are padded in memory
constexpr int kH = 3;

// Maps and results live in separate temporary folders, made anew for each test, so nothing left by
// one run can satisfy the checks of another.
class ConvertRun : public testing::Test {
protected:
    // The converter is given a folder that exists; OutputsThatCannotBeWritten shows that all five
    // saves fail without one.
    void SetUp() override { std::filesystem::create_directory(out.path() + "/textures"); }
    std::vector<std::string> Run(const std::string& src) {
        return PrintedLines([&] { ConvertTextureSet(src, outDir() + "/rock"); });
    }
    std::string outDir() const { return out / "textures"; }
    // A file that was not written reads as an empty vector, which is why tests check the size
    // before they look at pixels.
    std::vector<uint8_t> Output(const std::string& suffix) const {
        return FileBytes(outDir() + "/rock" + suffix + ".tga");
    }
    bool HasOutput(const std::string& suffix) const {
        return std::filesystem::exists(outDir() + "/rock" + suffix + ".tga");
    }

    TempDir maps;
    TempDir out;
};

TEST_F(ConvertRun, PacksAndSavesTheWholeSet) {
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    const std::string src = maps / "Rock_Height.tga";
    // The empty braces stand for an Outcome in which each load and save reports OK.
    EXPECT_EQ(Run(src), Transcript(src, outDir(), "tga", "5x3", {}));

    for (const char* suffix : {"", "_NRM", "_PBR", "_MET", "_EMI"}) {
        const std::vector<uint8_t> file = Output(suffix);
        ASSERT_EQ(file.size(), 18u + kW * kH * 3) << suffix;  // 24 bits, no alpha
        // Byte 2 of a TGA header is the image type, 2 for uncompressed true colour, and byte 16 is
        // the number of bits per pixel.
        EXPECT_EQ(file[2], 2);
        EXPECT_EQ(file[16], 24);
    }
    const auto diffuse = Output(""), normal = Output("_NRM"), pbr = Output("_PBR");
    const auto metal = Output("_MET"), emissive = Output("_EMI");
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(TgaRgb(diffuse, x, y), V::BaseColor(x, y) & 0xFFFFFF);
            EXPECT_EQ(TgaRgb(normal, x, y), V::Normal(x, y) & 0xFFFFFF);
            // The properties map packs ambient occlusion into red, roughness into green and height
            // into blue. The mask drops the alpha that a 24-bit file cannot hold.
            EXPECT_EQ(
                TgaRgb(pbr, x, y),
                V::Rgb(V::AmbientOcclusion(x, y), V::Roughness(x, y), V::Height(x, y)) & 0xFFFFFF);
            EXPECT_EQ(TgaRgb(metal, x, y), Grey(V::Metallic(x, y)) & 0xFFFFFF);
            EXPECT_EQ(TgaRgb(emissive, x, y), V::Emissive(x, y) & 0xFFFFFF);
        }
    }
    // Ambient occlusion 200, roughness 128, height 50 at the top-left pixel: blue, green, red.
    const size_t topLeft = 18 + static_cast<size_t>(kH - 1) * kW * 3;
    // Rows are stored bottom first, so the top row starts at 18 + 2 * 5 * 3 = 48. Spelling out the
    // bytes checks their order without relying on TgaRgb.
    EXPECT_EQ(std::vector<uint8_t>(pbr.begin() + topLeft, pbr.begin() + topLeft + 3),
              (std::vector<uint8_t>{50, 128, 200}));
}

// The height map is always read as greyscale TGA, so a PNG set has no properties map.
TEST_F(ConvertRun, PngSetHasNoHeightMap) {
    WriteMapSet(maps.path(), "Rock", "png", kW, kH);
    const std::string src = maps / "Rock_BaseColor.png";
    Outcome o;
    // Rock_Height.png does exist, yet its load is expected to fail. Index 5 is the Displacement
    // line and index 2 of saved the PBR line.
    o.loaded[5] = false;
    o.saved[2] = false;
    EXPECT_EQ(Run(src), Transcript(src, outDir(), "png", "5x3", o));
    EXPECT_EQ(TgaRgb(Output(""), 4, 2), V::BaseColor(4, 2) & 0xFFFFFF);
    EXPECT_FALSE(HasOutput("_PBR"));
}

struct MissingCase {
    const char* map;
    // Counts the lines under "Loading Textures", where Displacement is 5 and Emissive 6; the
    // "Input:" block lists these two the other way round.
    int loadIndex;
    int saveIndex;  // the output that goes missing with it
};

class ConvertMissingMap : public ConvertRun, public testing::WithParamInterface<MissingCase> {};

TEST_P(ConvertMissingMap, ReportsItAndWritesTheRest) {
    const MissingCase& c = GetParam();
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    std::filesystem::remove(maps / ("Rock_" + std::string(c.map) + ".tga"));
    // The normal map is the chosen file and is not among the cases, so it is always there to give
    // the size 5x3.
    const std::string src = maps / "Rock_Normal.tga";
    Outcome o;
    o.loaded[c.loadIndex] = false;
    o.saved[c.saveIndex] = false;
    EXPECT_EQ(Run(src), Transcript(src, outDir(), "tga", "5x3", o));
    const std::vector<std::string> suffixes = {"", "_NRM", "_PBR", "_MET", "_EMI"};
    // Exactly one output may be absent. For Roughness, loaded[3] and saved[2] turn false, and only
    // the _PBR file is missing.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(HasOutput(suffixes[i]), i != c.saveIndex) << suffixes[i];
}

// Three cases share output 2 because the properties map needs all three of its sources.
INSTANTIATE_TEST_SUITE_P(
    Maps, ConvertMissingMap,
    testing::Values(MissingCase{"BaseColor", 0, 0}, MissingCase{"AmbientOcclusion", 2, 2},
                    MissingCase{"Roughness", 3, 2}, MissingCase{"Metallic", 4, 3},
                    MissingCase{"Height", 5, 2}, MissingCase{"Emissive", 6, 4}),
    [](const testing::TestParamInfo<MissingCase>& info) { return info.param.map; });

// Damaged maps are refused, not taken with made-up pixels: a file shorter than its TGA header
// (which claims 16384 x 16384), a file whose last row is missing, a folder by a map's name.
struct DamagedCase {
    const char* what;
    std::function<void(const std::string& file)> damage;
};

class ConvertDamagedMap : public ConvertRun, public testing::WithParamInterface<DamagedCase> {};

TEST_P(ConvertDamagedMap, ReportsItAndWritesTheRest) {
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    for (const char* map : {"Roughness", "Height"}) {
        const std::string file = maps / ("Rock_" + std::string(map) + ".tga");
        std::filesystem::remove(file);
        GetParam().damage(file);
    }
    const std::string src = maps / "Rock_Normal.tga";
    Outcome o;
    o.loaded[3] = o.loaded[5] = false;
    o.saved[2] = false;
    EXPECT_EQ(Run(src), Transcript(src, outDir(), "tga", "5x3", o));
    EXPECT_FALSE(HasOutput("_PBR"));
    EXPECT_TRUE(HasOutput("_MET"));
}

INSTANTIATE_TEST_SUITE_P(
    Maps, ConvertDamagedMap,
    testing::Values(DamagedCase{"HeaderCutShort",
                                [](const std::string& file) {
                                    std::vector<uint8_t> bytes = GreyHeader(16384, 16384);
                                    bytes.pop_back();
                                    WriteBytes(file, bytes);
                                }},
                    DamagedCase{"LastRowMissing",
                                [](const std::string& file) {
                                    std::vector<uint8_t> bytes = GreyHeader(kW, kH);
                                    bytes.resize(bytes.size() + kW * (kH - 1), 77);
                                    WriteBytes(file, bytes);
                                }},
                    DamagedCase{"Folder",
                                [](const std::string& file) {
                                    std::filesystem::create_directory(file);
                                }}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.what; });

// An output that is one of the run's inputs, by any name or link, is not saved: its line says
// ERROR and every input keeps its bytes, while the other outputs are written.
struct ReplaceCase {
    const char* what;
    const char* chosen;
    // Prepares the folders and gives the output base name.
    std::function<std::string(const std::string& maps, const std::string& outDir)> prepare;
    int refused;  // the output, in save order, that would have replaced an input
};

class ConvertKeepsInputs : public ConvertRun, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ConvertKeepsInputs, RefusesTheOutputThatIsAnInput) {
    const ReplaceCase& c = GetParam();
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    std::filesystem::copy_file(maps / "Rock_BaseColor.tga", maps / "Rock_Preview.tga");
    const std::string base = c.prepare(maps.path(), outDir());
    std::map<std::string, std::vector<uint8_t>> before;
    for (const std::string& name : maps.Files()) before[name] = FileBytes(maps / name);

    const std::vector<std::string> lines =
        PrintedLines([&] { ConvertTextureSet(maps / c.chosen, base); });
    ASSERT_GE(lines.size(), 5u);
    const std::vector<std::string> saving(lines.end() - 5, lines.end());
    std::vector<std::string> expected = {"Diffuse: OK", "Normal: OK", "PBR: OK", "Metallic: OK",
                                         "Emissive: OK"};
    expected[c.refused].replace(expected[c.refused].find("OK"), 2, "ERROR");
    EXPECT_EQ(saving, expected);
    for (const auto& [name, bytes] : before) EXPECT_EQ(FileBytes(maps / name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConvertKeepsInputs,
    testing::Values(
        // The prefix "Rock_Normal" in the maps' folder makes the albedo Rock_Normal.tga.
        ReplaceCase{"MapsFolder", "Rock_BaseColor.tga",
                    [](const std::string& maps, const std::string&) {
                        return maps + "/Rock_Normal";
                    },
                    0},
        ReplaceCase{"DotAndDotDot", "Rock_BaseColor.tga",
                    [](const std::string& maps, const std::string&) {
                        const std::string folder = std::filesystem::path(maps).filename();
                        return maps + "/./../" + folder + "/Rock_Normal";
                    },
                    0},
        ReplaceCase{"ChosenFile", "Rock_Preview.tga",
                    [](const std::string& maps, const std::string&) {
                        return maps + "/Rock_Preview";
                    },
                    0},
        ReplaceCase{"SymbolicLink", "Rock_BaseColor.tga",
                    [](const std::string& maps, const std::string& out) {
                        std::filesystem::create_symlink(maps + "/Rock_Metallic.tga",
                                                        out + "/rock_MET.tga");
                        return out + "/rock";
                    },
                    3},
        ReplaceCase{"HardLink", "Rock_BaseColor.tga",
                    [](const std::string& maps, const std::string& out) {
                        std::filesystem::create_hard_link(maps + "/Rock_Emissive.tga",
                                                          out + "/rock_EMI.tga");
                        return out + "/rock";
                    },
                    4},
        // The normal map is found as rock_normal.tga; the output of that name is that file.
        ReplaceCase{"OtherLetterCase", "Rock_BaseColor.tga",
                    [](const std::string& maps, const std::string&) {
                        std::filesystem::rename(maps + "/Rock_Normal.tga",
                                                maps + "/rock_normal.tga");
                        return maps + "/rock_normal";
                    },
                    0}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return info.param.what; });

// Maps made where letter case does not count name their files in any case: each is found as
// the one file of its folder that matches ignoring case; two such files are no match, and a
// file of the exact name wins over its variants.
TEST_F(ConvertRun, FindsMapsInAnotherLetterCase) {
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    const auto rename = [&](const char* from, const char* to) {
        std::filesystem::rename(maps / from, maps / to);
    };
    rename("Rock_BaseColor.tga", "rock_basecolor.tga");
    rename("Rock_AmbientOcclusion.tga", "ROCK_AMBIENTOCCLUSION.TGA");
    rename("Rock_Roughness.tga", "rock_roughness.Tga");
    rename("Rock_Emissive.tga", "rock_EMISSIVE.tga");
    rename("Rock_Metallic.tga", "rock_metallic.tga");
    std::filesystem::copy_file(maps / "rock_metallic.tga", maps / "ROCK_METALLIC.tga");
    const auto flat = MakePixmap(kW, kH, PF_I8, [](int, int) { return Grey(0); });
    ASSERT_EQ(SaveTGA(flat.get(), maps / "rock_height.tga", 8), 1);

    const std::string src = maps / "Rock_Normal.tga";
    Outcome o;
    o.loaded[4] = false;
    o.saved[3] = false;
    EXPECT_EQ(Run(src), Transcript(src, outDir(), "tga", "5x3", o));
    EXPECT_EQ(TgaRgb(Output(""), 4, 2), V::BaseColor(4, 2) & 0xFFFFFF);
    EXPECT_EQ(TgaRgb(Output("_PBR"), 4, 2),
              V::Rgb(V::AmbientOcclusion(4, 2), V::Roughness(4, 2), V::Height(4, 2)) & 0xFFFFFF);
}

// A chosen file that does not load gives no size: "0x0" and no properties map; the rest is written.
TEST_F(ConvertRun, UnreadableChosenMap) {
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    // Three bytes cannot hold the 18-byte TGA header. The name still yields the prefix Rock, so
    // the seven real maps are found and load as usual.
    WriteBytes(maps / "Rock_Preview.tga", {1, 2, 3});
    const std::string src = maps / "Rock_Preview.tga";
    Outcome o;
    o.saved[2] = false;
    EXPECT_EQ(Run(src), Transcript(src, outDir(), "tga", "0x0", o));
    EXPECT_FALSE(HasOutput("_PBR"));
    EXPECT_TRUE(HasOutput("_NRM"));
}

// The properties map takes the chosen map's size; a smaller source gives 0 beyond its edge and a
// larger one is cut.
TEST_F(ConvertRun, SourcesOfAnotherSize) {
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    const auto smallAo =
        MakePixmap(2, 1, PF_I8, [](int x, int y) { return Grey(V::AmbientOcclusion(x, y)); });
    const auto largeHeight =
        MakePixmap(7, 6, PF_I8, [](int x, int y) { return Grey(V::Height(x, y)); });
    // These two saves replace files of the full set, so they must come after WriteMapSet.
    ASSERT_EQ(SaveTGA(smallAo.get(), maps / "Rock_AmbientOcclusion.tga", 8), 1);
    ASSERT_EQ(SaveTGA(largeHeight.get(), maps / "Rock_Height.tga", 8), 1);
    Run(maps / "Rock_BaseColor.tga");

    const std::vector<uint8_t> pbr = Output("_PBR");
    ASSERT_EQ(pbr.size(), 18u + kW * kH * 3);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Only pixels (0, 0) and (1, 0) lie inside the 2 x 1 map; at (2, 0) or (0, 1) red is 0
            // while green and blue keep their values.
            const int ao = x < 2 && y < 1 ? V::AmbientOcclusion(x, y) : 0;
            EXPECT_EQ(TgaRgb(pbr, x, y), V::Rgb(ao, V::Roughness(x, y), V::Height(x, y)) & 0xFFFFFF)
                << x << "," << y;
        }
    }
    EXPECT_EQ(Output("_EMI").size(), 18u + kW * kH * 3);
}

TEST_F(ConvertRun, OutputsThatCannotBeWritten) {
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    const std::string src = maps / "Rock_BaseColor.tga";
    const std::string missingFolder = out / "nowhere";
    Outcome none;
    // The maps still load, so only the five save lines change to ERROR.
    none.saved.assign(5, false);
    EXPECT_EQ(PrintedLines([&] { ConvertTextureSet(src, missingFolder + "/rock"); }),
              Transcript(src, missingFolder, "tga", "5x3", none));

    // The skip leaves the test here, after the missing-folder half has already run.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    // Opening /dev/full works but writing to it fails for lack of space, so this covers an error
    // that shows up only after the file is open.
    std::filesystem::create_symlink("/dev/full", outDir() + "/rock_NRM.tga");
    Outcome full;
    full.saved[1] = false;
    EXPECT_EQ(Run(src), Transcript(src, outDir(), "tga", "5x3", full));
    // The emissive map is saved last, so its presence shows that the failed second save did not
    // end the run.
    EXPECT_TRUE(HasOutput("_EMI"));
}

// Saving a set again on a disk that fills up: each file is either the new one, whole, with "OK",
// or still the old one with "ERROR"; nothing is cut short and nothing is left beside them. With
// no room at all every file fails; with room for a few, some go through.
TEST_F(ConvertRun, FullDiskKeepsTheOldSet) {
    const std::vector<std::string> suffixes = {"", "_NRM", "_PBR", "_MET", "_EMI"};
    WriteMapSet(maps.path(), "Rock", "tga", kW, kH);
    TempDir newMaps;
    WriteMapSet(newMaps.path(), "Rock", "tga", 64, 64);  // 12 KB a file
    const std::string oldSrc = maps / "Rock_BaseColor.tga";
    const std::string newSrc = newMaps / "Rock_BaseColor.tga";
    TempDir oldSet, newSet;
    PrintedLines([&] { ConvertTextureSet(oldSrc, oldSet / "rock"); });
    PrintedLines([&] { ConvertTextureSet(newSrc, newSet / "rock"); });

    for (const size_t leaveFree : {size_t{0}, size_t{30 * 1024}}) {
        SCOPED_TRACE(testing::Message() << leaveFree << " bytes free");
        TempDir work;
        const bool ran = RunOnSmallDisk(work, 512 * 1024, [&](const std::string& disk) {
            PrintedLines([&] { ConvertTextureSet(oldSrc, disk + "/rock"); });
            FillFileSystem(disk + "/filler", leaveFree);
            const std::vector<std::string> lines =
                PrintedLines([&] { ConvertTextureSet(newSrc, disk + "/rock"); });
            std::ofstream saving(work / "saving.txt");
            for (size_t i = lines.size() - 5; i < lines.size(); ++i) saving << lines[i] << "\n";
        });
        if (!ran) GTEST_SKIP() << "no private user and mount namespace here";
        const std::vector<uint8_t> text = FileBytes(work / "saving.txt");
        const std::vector<std::string> saving = SplitLines(std::string(text.begin(), text.end()));
        ASSERT_EQ(saving.size(), 5u);
        int written = 0;
        for (size_t i = 0; i < suffixes.size(); ++i) {
            const std::string name = "rock" + suffixes[i] + ".tga";
            const bool ok = saving[i].size() > 2 && saving[i].substr(saving[i].size() - 2) == "OK";
            written += ok;
            const std::vector<uint8_t> expected = FileBytes((ok ? newSet : oldSet) / name);
            EXPECT_EQ(FileBytes(work / "disk-after" + "/" + name), expected) << saving[i];
        }
        EXPECT_EQ(written == 0, leaveFree == 0) << written << " files written";
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(work / "disk-after"))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"filler", "rock.tga", "rock_EMI.tga",
                                                  "rock_MET.tga", "rock_NRM.tga", "rock_PBR.tga"}));
    }
}

}  // namespace
