// The real texmix program, answering its two prompts on standard input: a full run on a
// generated map set and on maps written by other tools, and a cancel at either prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "tests/texmix/texmix_test_files.h"

namespace {

// The program prints these titles as lines of standard output, so the texts must match it exactly.
const std::string kOpenTitle = "Select a Substance Texture Output";
const std::string kSaveTitle = "Select OUTPUT prefix";

struct Result {
    // Stays -1 unless the program ended by itself, so a crash cannot pass for exit code 0.
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;
};

// Runs texmix from another folder than its own with the given text on standard input, its
// address space limited to memoryKb when that is not 0.
Result RunTexmix(const TempDir& work, const std::string& answers, long memoryKb = 0) {
    { std::ofstream(work / "answers.txt") << answers; }
    const std::string limit = memoryKb > 0 ? "ulimit -v " + std::to_string(memoryKb) + " && " : "";
    const std::string command = "cd / && " + limit + "VELMORA_DIALOG=terminal '" +
                                std::string(TEXMIX_EXE) +
                                "' < '" + work / "answers.txt" + "' > '" + work / "stdout.txt" +
                                "' 2> '" + work / "stderr.txt" + "'";
    const int status = std::system(command.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<uint8_t> out = FileBytes(work / "stdout.txt");
    const std::vector<uint8_t> err = FileBytes(work / "stderr.txt");
    r.lines = SplitLines(std::string(out.begin(), out.end()));
    r.errors.assign(err.begin(), err.end());
    return r;
}

// Takes the transcript by value, so the titles are put in front of a copy. Both prompts come
// before the first line of the conversion.
std::vector<std::string> Prompted(std::vector<std::string> transcript) {
    transcript.insert(transcript.begin(), {kOpenTitle, kSaveTitle});
    return transcript;
}

// The work folder also receives the answers and the captured streams. The results go to its
// textures subfolder, so Outputs lists nothing but what the program wrote there.
class Texmix : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(outDir()); }
    std::string outDir() const { return work / "textures"; }
    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(outDir()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir maps;
    TempDir work;
};

const std::vector<std::string> kSetFiles = {"rock.tga", "rock_EMI.tga", "rock_MET.tga",
                                            "rock_NRM.tga", "rock_PBR.tga"};

TEST_F(Texmix, ConvertsAGeneratedSet) {
    WriteMapSet(maps.path(), "Rock", "tga", 6, 4);
    const std::string src = maps / "Rock_Roughness.tga";
    // One line answers each prompt, first the chosen map and then the output base.
    const Result r = RunTexmix(work, src + "\n" + outDir() + "/rock\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.lines, Prompted(Transcript(src, outDir(), "tga", "6x4", {})));
    EXPECT_EQ(Outputs(), kSetFiles);
    const std::vector<uint8_t> pbr = FileBytes(outDir() + "/rock_PBR.tga");
    using V = MapSetValues;
    // Pixel (5, 3) is the bottom-right corner of the 6 x 4 image, where a mistake in width or row
    // order would show.
    EXPECT_EQ(TgaRgb(pbr, 5, 3),
              V::Rgb(V::AmbientOcclusion(5, 3), V::Roughness(5, 3), V::Height(5, 3)) & 0xFFFFFF);
}

struct CancelCase {
    const char* what;
    bool answerFirst;    // give a map, then cancel the second prompt
    const char* cancel;  // what stands for the cancelled answer
};

class TexmixCancel : public Texmix, public testing::WithParamInterface<CancelCase> {};

TEST_P(TexmixCancel, PrintsOnlyThePromptsAndWritesNothing) {
    const CancelCase& c = GetParam();
    WriteMapSet(maps.path(), "Rock", "tga", 2, 2);
    // With answerFirst the map's path and a line end come first, so SecondEmptyLine sends the
    // path, a line end and an empty line. Without it the cancel text is all the program reads.
    const std::string answers =
        (c.answerFirst ? maps / "Rock_BaseColor.tga" + "\n" : "") + c.cancel;
    const Result r = RunTexmix(work, answers);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.errors, "");
    // A cancelled first prompt ends the run before the second title is printed.
    const std::vector<std::string> prompts = c.answerFirst
                                                 ? std::vector<std::string>{kOpenTitle, kSaveTitle}
                                                 : std::vector<std::string>{kOpenTitle};
    EXPECT_EQ(r.lines, prompts);
    EXPECT_TRUE(Outputs().empty());
    // The seven maps are still there and nothing was added beside them.
    EXPECT_EQ(maps.Files().size(), 7u);
}

// An empty line and the end of the input must both count as a cancel, at either prompt.
INSTANTIATE_TEST_SUITE_P(Prompts, TexmixCancel,
                         testing::Values(CancelCase{"FirstEmptyLine", false, "\n"},
                                         CancelCase{"FirstEndOfInput", false, ""},
                                         CancelCase{"SecondEmptyLine", true, "\n"},
                                         CancelCase{"SecondEndOfInput", true, ""}),
                         [](const testing::TestParamInfo<CancelCase>& info) {
                             return info.param.what;
                         });

// A set made of files from other tools (all 128 x 128): true colour plain, run-length coded,
// colour-mapped and with zero alpha, greyscale plain and run-length coded, each with an image ID.
TEST_F(Texmix, ConvertsMapsWrittenByOtherTools) {
    const std::string root = RealWorldImages();
    if (root.empty()) GTEST_SKIP() << "real-world images not present";
    const std::string suite = root + "/truevision-conformance/";
    // Ambient occlusion and height use the same file, and roughness shows the same grey picture in
    // run-length coding, so the three packed channels should come out equal.
    const std::vector<std::pair<const char*, const char*>> set = {
        {"BaseColor", "utc24.tga"}, {"Normal", "ctc24.tga"},  {"AmbientOcclusion", "ubw8.tga"},
        {"Roughness", "cbw8.tga"},  {"Metallic", "ucm8.tga"}, {"Emissive", "utc32.tga"},
        {"Height", "ubw8.tga"}};
    for (const auto& [map, file] : set)
        std::filesystem::copy_file(suite + file, maps / ("Suite_" + std::string(map) + ".tga"));

    const std::string src = maps / "Suite_BaseColor.tga";
    const Result r = RunTexmix(work, src + "\n" + outDir() + "/rock\n");
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> expected = Prompted(Transcript(src, outDir(), "tga", "128x128", {}));
    // Transcript has the prefix Rock built in, while these maps are named Suite. Replacing it
    // turns "Rock_Height.tga" into "Suite_Height.tga"; the output name "rock" stays, as the search
    // respects case.
    for (std::string& line : expected) {
        const size_t at = line.find("Rock");
        if (at != std::string::npos) line.replace(at, 4, "Suite");
    }
    EXPECT_EQ(r.lines, expected);
    ASSERT_EQ(Outputs(), kSetFiles);

    // Colour outputs match the suite's colour picture, the properties map its grey one in all
    // three channels.
    const auto colour = LoadPixmap(suite + "color.png");
    const auto grey = LoadPixmap(suite + "bw.png");
    // Both pictures must have loaded before the loop reads through the pointers.
    ASSERT_TRUE(colour && grey);
    const auto diffuse = FileBytes(outDir() + "/rock.tga"),
               normal = FileBytes(outDir() + "/rock_NRM.tga");
    const auto emissive = FileBytes(outDir() + "/rock_EMI.tga"),
               pbr = FileBytes(outDir() + "/rock_PBR.tga");
    // Mismatches are summed and checked once; a check per pixel could print 4 * 128 * 128 = 65536
    // failures.
    int wrong = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const uint32_t c = colour->ReadPixel(x, y) & 0xFFFFFF;
            // One channel is enough for a grey pixel: 0x40 is repeated below as 0x404040 to match
            // the packed properties map.
            const uint32_t g = grey->ReadPixel(x, y) & 0xFF;
            wrong += TgaRgb(diffuse, x, y) != c;
            wrong += TgaRgb(normal, x, y) != c;
            wrong += TgaRgb(emissive, x, y) != c;
            wrong += TgaRgb(pbr, x, y) != (g << 16 | g << 8 | g);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Things that are not maps, chosen or found in a map's place: each gives its ERROR lines and
// the run ends normally, without waiting and without an exception.
struct NotAMapCase {
    const char* what;
    std::function<std::string(const TempDir& maps)> prepare;  // gives the chosen file
    std::string dimensions;
    Outcome outcome;
};

Outcome AllFailing() {
    Outcome o;
    o.loaded.assign(7, false);
    o.saved.assign(5, false);
    return o;
}

Outcome NormalMapFailing() {
    Outcome o;
    o.loaded[1] = false;
    o.saved[1] = false;
    return o;
}

class TexmixNotAMap : public Texmix, public testing::WithParamInterface<NotAMapCase> {};

TEST_P(TexmixNotAMap, GivesErrorLinesAndEndsNormally) {
    const NotAMapCase& c = GetParam();
    const std::string src = c.prepare(maps);
    const Result r = RunTexmix(work, src + "\n" + outDir() + "/rock\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.errors, "");
    const std::vector<std::string> expected =
        Prompted(Transcript(src, outDir(), "tga", c.dimensions, c.outcome));
    ASSERT_EQ(r.lines.size(), expected.size());
    // The report's input names follow the chosen name; the loading and saving lines are checked.
    const std::vector<std::string> tail(r.lines.end() - 17, r.lines.end());
    EXPECT_EQ(tail, std::vector<std::string>(expected.end() - 17, expected.end()));
    EXPECT_EQ(r.lines[4], "Dimensions.......: " + c.dimensions);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TexmixNotAMap,
    testing::Values(
        NotAMapCase{"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }, "0x0",
                    AllFailing()},
        NotAMapCase{"Folder", [](const TempDir& maps) { return maps.path(); }, "0x0",
                    AllFailing()},
        NotAMapCase{"FolderAsNormalMap",
                    [](const TempDir& maps) {
                        WriteMapSet(maps.path(), "Rock", "tga", 4, 4);
                        std::filesystem::remove(maps / "Rock_Normal.tga");
                        std::filesystem::create_directory(maps / "Rock_Normal.tga");
                        return maps / "Rock_BaseColor.tga";
                    },
                    "4x4", NormalMapFailing()},
        NotAMapCase{"FifoAsNormalMap",
                    [](const TempDir& maps) {
                        WriteMapSet(maps.path(), "Rock", "tga", 4, 4);
                        std::filesystem::remove(maps / "Rock_Normal.tga");
                        if (mkfifo((maps / "Rock_Normal.tga").c_str(), 0600) != 0)
                            throw std::runtime_error("cannot make a FIFO");
                        return maps / "Rock_BaseColor.tga";
                    },
                    "4x4", NormalMapFailing()}),
    [](const testing::TestParamInfo<NotAMapCase>& info) { return info.param.what; });

// Memory that runs out while maps load, convert, pack or save fails that map or file with its
// ERROR line; the run still ends with code 0 and prints no exception. The limits start just
// above what texmix needs to start at all, so that each step meets the limit in some run.
TEST_F(Texmix, MemoryRunningOutGivesErrorLines) {
    long startKb = 0;
    for (long kb = 16 * 1024; kb <= 256 * 1024 && startKb == 0; kb += 4 * 1024)
        if (RunTexmix(work, "\n", kb).exitCode == 0) startKb = kb;
    if (startKb == 0) GTEST_SKIP() << "texmix does not start under a memory limit here";

    WriteMapSet(maps.path(), "Rock", "tga", 1024, 1024);  // 3 MB a colour map
    const std::string src = maps / "Rock_BaseColor.tga";
    bool someFailed = false;
    for (long extraMb : {4, 8, 16, 24, 32, 48, 64, 96}) {
        SCOPED_TRACE(testing::Message() << startKb / 1024 + extraMb << " MB");
        const Result r =
            RunTexmix(work, src + "\n" + outDir() + "/rock\n", startKb + extraMb * 1024);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.errors, "");
        ASSERT_EQ(r.lines.size(), 44u);
        for (size_t i : {27, 28, 29, 30, 31, 32, 33, 39, 40, 41, 42, 43}) {
            const std::string& line = r.lines[i];
            const bool error = line.size() > 5 && line.substr(line.size() - 5) == "ERROR";
            EXPECT_TRUE(error || line.substr(line.size() - 2) == "OK") << line;
            someFailed = someFailed || error;
        }
    }
    EXPECT_TRUE(someFailed) << "no limit was tight enough to fail anything";
}

}  // namespace
