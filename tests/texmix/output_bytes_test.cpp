// The five files of a run, byte for byte: fingerprints of what the converter wrote when it
// loaded, packed and saved one map after another. Any change to the way the work is spread or
// the pixels are moved must leave every byte as it was.
#include <gtest/gtest.h>

#include "tests/texmix/texmix_test_files.h"
#include "texmix/convert.h"

namespace {

// FNV-1a, 64 bits: enough to tell two files apart, simple enough to need no library.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

struct BytesCase {
    const char* what;
    const char* ext;
    const char* chosen;             // the map given to the first prompt
    std::vector<uint64_t> outputs;  // in save order; 0: not written
};

class OutputBytes : public testing::TestWithParam<BytesCase> {};

// Odd sizes, so rows are padded in memory and not a power of two long; large enough that a
// file spans several of the streams' buffers.
TEST_P(OutputBytes, MatchTheOneAtATimeRun) {
    const BytesCase& c = GetParam();
    TempDir maps, out;
    WriteMapSet(maps.path(), "Rock", c.ext, 301, 203);
    PrintedLines([&] { ConvertTextureSet(maps / c.chosen, out / "rock"); });
    const std::vector<std::string> suffixes = {"", "_NRM", "_PBR", "_MET", "_EMI"};
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const std::string file = out / ("rock" + suffixes[i] + ".tga");
        const uint64_t got = std::filesystem::exists(file) ? Fingerprint(FileBytes(file)) : 0;
        EXPECT_EQ(got, c.outputs[i]) << file << std::hex << " 0x" << got;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, OutputBytes,
    testing::Values(BytesCase{"Tga",
                              "tga",
                              "Rock_BaseColor.tga",
                              {0x0d908cdd1cf60590, 0x14ca2a8f918ee991, 0x0b9c376ee08ab471,
                               0x4aa4c58932aa70e7, 0x6bb50d645e511317}},
                    // The same pixels through the PNG decoder; a PNG height map is not read.
                    BytesCase{"Png",
                              "png",
                              "Rock_Normal.png",
                              {0x0d908cdd1cf60590, 0x14ca2a8f918ee991, 0, 0x4aa4c58932aa70e7,
                               0x6bb50d645e511317}}),
    [](const testing::TestParamInfo<BytesCase>& info) { return info.param.what; });

}  // namespace
