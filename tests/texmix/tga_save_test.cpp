// SaveTGA: the bytes of the file at each depth, the naming of the file, and every way it fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "tests/texmix/texmix_test_files.h"
#include "texmix/tga.h"

namespace {

// Four distinct corners with distinct channels and alphas: a flip, a channel swap or a lost
// alpha each changes the bytes.
std::unique_ptr<TPixmap> Corners() {
    return MakePixmap(2, 2, PF_RGBA8888, [](int x, int y) -> uint32_t {
        const uint32_t corner[2][2] = {{0x10112233, 0x20445566}, {0x30778899, 0x40AABBCC}};
        return corner[y][x];
    });
}

std::vector<uint8_t> Header(int type, int width, int height, int bits) {
    return {0,
            0,
            static_cast<uint8_t>(type),
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(width),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(bits),
            8};
}

struct DepthCase {
    int bits;
    int type;
    std::vector<uint8_t> pixels;  // bottom row first, left pixel first
};

class SaveTGADepth : public testing::TestWithParam<DepthCase> {};

TEST_P(SaveTGADepth, WritesHeaderThenRowsBottomUp) {
    const DepthCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(SaveTGA(Corners().get(), dir / "c.tga", c.bits), 1);

    std::vector<uint8_t> expected = Header(c.type, 2, 2, c.bits);
    expected.insert(expected.end(), c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(FileBytes(dir / "c.tga"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, SaveTGADepth,
    testing::Values(
        // 30 bytes: blue, green, red of bottom-left, bottom-right, top-left, top-right.
        DepthCase{24, 2, {0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44}},
        DepthCase{32,
                  2,
                  {0x99, 0x88, 0x77, 0x30, 0xCC, 0xBB, 0xAA, 0x40, 0x33, 0x22, 0x11, 0x10, 0x66,
                   0x55, 0x44, 0x20}},
        // Greyscale: the red channel alone, whatever green and blue hold.
        DepthCase{8, 3, {0x77, 0xAA, 0x11, 0x44}}),
    [](const testing::TestParamInfo<DepthCase>& info) {
        return "Depth" + std::to_string(info.param.bits);
    });

TEST(SaveTGA, EmptyImageGivesHeaderAlone) {
    TempDir dir;
    const auto empty = TPixmap::Create(0, 3, PF_RGB888, 4);
    ASSERT_EQ(SaveTGA(empty.get(), dir / "e.tga", 24), 1);
    EXPECT_EQ(FileBytes(dir / "e.tga"), Header(2, 0, 3, 24));
}

TEST(SaveTGA, OddWidthRowsHaveNoPadding) {
    TempDir dir;
    const auto image = MakePixmap(3, 2, PF_RGB888, [](int x, int y) { return Grey(10 * y + x); });
    ASSERT_EQ(SaveTGA(image.get(), dir / "o.tga", 24), 1);
    std::vector<uint8_t> expected = Header(2, 3, 2, 24);
    for (int v : {10, 11, 12, 0, 1, 2}) expected.insert(expected.end(), 3, static_cast<uint8_t>(v));
    EXPECT_EQ(FileBytes(dir / "o.tga"), expected);
}

struct NameCase {
    const char* asked;
    const char* written;
};

class SaveTGAName : public testing::TestWithParam<NameCase> {};

TEST_P(SaveTGAName, AppendsTgaUnlessItEndsInIt) {
    TempDir dir;
    ASSERT_EQ(SaveTGA(Corners().get(), dir / GetParam().asked, 24), 1);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{GetParam().written});
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveTGAName,
    testing::Values(NameCase{"rock", "rock.tga"}, NameCase{"rock.tga", "rock.tga"},
                    NameCase{"rock.TGA", "rock.TGA"}, NameCase{"rock.Tga", "rock.Tga"},
                    NameCase{"rock.tg", "rock.tg.tga"}, NameCase{"rock.png", "rock.png.tga"},
                    NameCase{"tga", "tga.tga"}));

TEST(SaveTGA, RefusesWhatItCannotWrite) {
    TempDir dir;
    const auto image = Corners();
    EXPECT_EQ(SaveTGA(nullptr, dir / "none.tga", 24), 0);
    EXPECT_EQ(SaveTGA(image.get(), dir / "missing/folder.tga", 24), 0);
    // A TGA pixel of 16 bits is not 8, 24 or 32; a 65536-pixel row does not fit the header.
    EXPECT_EQ(SaveTGA(image.get(), dir / "depth16.tga", 16), 0);
    const auto wide = TPixmap::Create(65536, 1, PF_RGB888, 4);
    EXPECT_EQ(SaveTGA(wide.get(), dir / "wide.tga", 24), 0);
    EXPECT_TRUE(dir.Files().empty());
}

TEST(SaveTGA, WidestImageTheHeaderHolds) {
    TempDir dir;
    const auto wide = TPixmap::Create(65535, 1, PF_RGB888, 4);
    ASSERT_EQ(SaveTGA(wide.get(), dir / "wide.tga", 8), 1);
    const std::vector<uint8_t> bytes = FileBytes(dir / "wide.tga");
    ASSERT_EQ(bytes.size(), 18u + 65535u);
    EXPECT_EQ(bytes[12], 0xFF);
    EXPECT_EQ(bytes[13], 0xFF);
}

// A disk that fills up after the file was opened: the write fails, so the result must be 0.
TEST(SaveTGA, FullDiskIsAFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "full.tga");
    // A small file fails only when it is flushed on closing; a large one fails while writing.
    const auto small = TPixmap::Create(1, 1, PF_RGB888, 4);
    const auto large = TPixmap::Create(1024, 512, PF_RGB888, 4);
    EXPECT_EQ(SaveTGA(small.get(), dir / "full.tga", 24), 0);
    EXPECT_EQ(SaveTGA(large.get(), dir / "full", 24), 0);
}

// A disk that is full when a set is saved again: the save fails, and the file it was to replace
// keeps its old bytes, with nothing cut short and nothing left beside it. A small file fails
// only when it is flushed on closing, a large one while it is written.
TEST(SaveTGA, FullDiskKeepsTheOldFile) {
    TempDir work;
    const auto old = Corners();
    const auto small = TPixmap::Create(1, 1, PF_RGB888, 4);
    const auto large = TPixmap::Create(300, 100, PF_RGB888, 4);
    const bool ran = RunOnSmallDisk(work, 256 * 1024, [&](const std::string& disk) {
        if (SaveTGA(old.get(), disk + "/rock.tga", 24) != 1) throw std::runtime_error("no room");
        FillFileSystem(disk + "/filler");
        std::ofstream(work / "results.txt") << SaveTGA(small.get(), disk + "/rock.tga", 24)
                                              << SaveTGA(large.get(), disk + "/rock", 24);
    });
    if (!ran) GTEST_SKIP() << "no private user and mount namespace here";
    EXPECT_EQ(FileBytes(work / "results.txt"), (std::vector<uint8_t>{'0', '0'}));
    const std::string after = work / "disk-after";
    EXPECT_EQ(FileBytes(after + "/rock.tga").size(), 30u);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(after))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "rock.tga"}));
}

}  // namespace
