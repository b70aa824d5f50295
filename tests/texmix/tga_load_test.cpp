// LoadTGAGrey: row order and placement, the header fields it honours, what it refuses, and
// files written by other tools.
#include <gtest/gtest.h>

#include <cctype>

#include "tests/texmix/texmix_test_files.h"
#include "texmix/tga.h"

namespace {

// The first argument is taken by value, so a header or file used again later is not changed by the
// append.
std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Goes through a real file because the loader takes a path. Each call in the same folder uses the
// same file name, so a test can load several variants one after another.
std::unique_ptr<TPixmap> LoadBytes(const TempDir& dir, const std::vector<uint8_t>& bytes) {
    WriteBytes(dir / "grey.tga", bytes);
    return LoadTGAGrey(dir / "grey.tga");
}

// The image's rows as grey values, top row first; a pixel that is not opaque grey reads as -1.
std::vector<std::vector<int>> GreyRows(const TPixmap& image) {
    std::vector<std::vector<int>> rows(image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.ReadPixel(x, y);
            // The whole 32-bit value is compared, so alpha and all three channels must agree:
            // 0xFF0A0A0A gives 10, while 0xFF0A0B0A gives -1.
            rows[y].push_back(p == Grey(p & 0xFF) ? static_cast<int>(p & 0xFF) : -1);
        }
    }
    return rows;
}

// Counts this process's open descriptors on Linux. The listing itself holds one open while it
// counts, so only the difference between two calls means anything.
size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(LoadTGAGrey, FirstFileRowBecomesBottomRow) {
    TempDir dir;
    // With descriptor 0 the file stores its bottom row first, so 10 to 13 must come out as row 1
    // and 20 to 23 as row 0.
    const auto image = LoadBytes(dir, Joined(GreyHeader(4, 2), {10, 11, 12, 13, 20, 21, 22, 23}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, PF_RGB888);
    EXPECT_EQ(GreyRows(*image),
              (std::vector<std::vector<int>>{{20, 21, 22, 23}, {10, 11, 12, 13}}));
}

// Rows of 3 and 5 bytes land in rows padded to 4 and 8 bytes: a copy in one block would shift them.
TEST(LoadTGAGrey, WidthsNotAMultipleOfFour) {
    TempDir dir;
    const auto image = LoadBytes(dir, Joined(GreyHeader(3, 3), {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(image);
    EXPECT_EQ(GreyRows(*image), (std::vector<std::vector<int>>{{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}));

    const auto saved = MakePixmap(5, 3, PF_RGBA8888, [](int x, int y) {
        // The grey value goes in red only, from 0 at (0, 0) to 84 at (4, 2), so it fits a byte and
        // differs for each pixel. Half alpha and the unequal green and blue must leave no trace in
        // the 8-bit file.
        return 0x80000000u | static_cast<uint32_t>(40 * y + x) << 16 | 0x00AA55u;
    });
    // The name is given without an ending; SaveTGA appends ".tga", which is why the load below
    // asks for five.tga.
    ASSERT_EQ(SaveTGA(saved.get(), dir / "five", 8), 1);
    const auto back = LoadTGAGrey(dir / "five.tga");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 5);
    ASSERT_EQ(back->height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back->ReadPixel(x, y), Grey(40 * y + x)) << x << "," << y;
}

TEST(LoadTGAGrey, SkipsImageIdAndColourMap) {
    TempDir dir;
    std::vector<uint8_t> withId = GreyHeader(2, 1);
    withId[0] = 3;
    const auto a = LoadBytes(dir, Joined(withId, {'a', 'b', 'c', 7, 8}));
    ASSERT_TRUE(a);
    EXPECT_EQ(GreyRows(*a), (std::vector<std::vector<int>>{{7, 8}}));

    // Two 24-bit colour-map entries after a 1-byte ID: 7 bytes before the pixels.
    std::vector<uint8_t> withMap = GreyHeader(2, 1);
    // One ID byte, then a colour map of two entries (byte 5) at 24 bits each (byte 7): 1 + 2 * 3 =
    // 7 bytes to skip. The type stays 3, so the pixels are still plain grey values and the map
    // must not be applied to them.
    withMap[0] = 1;
    withMap[1] = 1;
    withMap[5] = 2;
    withMap[7] = 24;
    const auto b = LoadBytes(dir, Joined(withMap, {'x', 1, 1, 1, 2, 2, 2, 7, 8}));
    ASSERT_TRUE(b);
    EXPECT_EQ(GreyRows(*b), (std::vector<std::vector<int>>{{7, 8}}));
}

// The same 3 x 2 picture stored in each of the four orders the descriptor's bits 4 (right to
// left) and 5 (top down) can state: every one must read back upright and unmirrored.
struct OrientationCase {
    const char* what;
    int descriptor;
    std::vector<uint8_t> pixels;  // as stored in the file
};

class LoadTGAGreyOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(LoadTGAGreyOrientation, ReadsUpright) {
    TempDir dir;
    const OrientationCase& c = GetParam();
    const auto image = LoadBytes(dir, Joined(GreyHeader(3, 2, c.descriptor), c.pixels));
    ASSERT_TRUE(image);
    EXPECT_EQ(GreyRows(*image), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, LoadTGAGreyOrientation,
    testing::Values(OrientationCase{"BottomUp", 0x00, {4, 5, 6, 1, 2, 3}},
                    OrientationCase{"TopDown", 0x20, {1, 2, 3, 4, 5, 6}},
                    OrientationCase{"BottomUpRightToLeft", 0x10, {6, 5, 4, 3, 2, 1}},
                    OrientationCase{"TopDownRightToLeft", 0x30, {3, 2, 1, 6, 5, 4}}),
    [](const testing::TestParamInfo<OrientationCase>& info) { return info.param.what; });

// The label becomes part of the test's name, so it must be unique within the suite and hold only
// letters, digits or underscores.
struct RefusedCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

// Changes a copy, so the shared file stays intact for the other cases. The index is not checked
// and must lie inside the vector.
std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

class LoadTGAGreyRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(LoadTGAGreyRefuses, GivesNoImageAndClosesTheFile) {
    TempDir dir;
    WriteBytes(dir / "bad.tga", GetParam().bytes);
    // Counted after the file has been written, so only the load lies between the two counts.
    const size_t before = OpenDescriptors();
    EXPECT_FALSE(LoadTGAGrey(dir / "bad.tga"));
    EXPECT_EQ(OpenDescriptors(), before);
}

const std::vector<uint8_t> kTwoByTwo = Joined(GreyHeader(2, 2), {1, 2, 3, 4});
const std::vector<uint8_t> kHugeHeader = GreyHeader(16384, 16384);

INSTANTIATE_TEST_SUITE_P(
    Files, LoadTGAGreyRefuses,
    testing::Values(RefusedCase{"TrueColour", WithByte(kTwoByTwo, 2, 2)},
                    RefusedCase{"RunLengthGrey", WithByte(kTwoByTwo, 2, 11)},
                    RefusedCase{"Depth16", WithByte(kTwoByTwo, 16, 16)},
                    RefusedCase{"PixelsCutShort", {kTwoByTwo.begin(), kTwoByTwo.end() - 1}},
                    RefusedCase{"IdLongerThanFile", WithByte(kTwoByTwo, 0, 200)},
                    RefusedCase{"HeaderCutShort", {kTwoByTwo.begin(), kTwoByTwo.begin() + 10}},
                    // One byte short of its header, which claims 16384 x 16384.
                    RefusedCase{"HeaderOneByteShort",
                                {kHugeHeader.begin(), kHugeHeader.end() - 1}},
                    RefusedCase{"Empty", {}},
                    // A header that asks for 4 GB over four bytes of pixels.
                    RefusedCase{"HugeSizeLittleData",
                                Joined(GreyHeader(65535, 65535), {1, 2, 3, 4})}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.what; });

TEST(LoadTGAGrey, MissingFileGivesNoImage) {
    TempDir dir;
    EXPECT_FALSE(LoadTGAGrey(dir / "absent.tga"));
}

// Files written by other tools, checked against an independent decode: a golden PNG, or the
// general image loader reading the same file.
struct RealCase {
    const char* file;
    const char* golden;  // nullptr: the file itself through LoadPixmap
};

// A test name from a file path: its letters and digits.
std::string TestName(const std::string& path) {
    std::string name;
    // Drops the folder up to the first slash, so "tinytga/type3_bl.tga" becomes "type3bltga"; a
    // path with no slash is kept whole, since npos + 1 wraps to 0. Files of the same name in two
    // folders would clash within a suite. The cast is needed because isalnum is undefined for
    // negative char values.
    for (char c : path.substr(path.find('/') + 1))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

class LoadTGAGreyRealWorld : public testing::TestWithParam<RealCase> {};

TEST_P(LoadTGAGreyRealWorld, MatchesAnIndependentDecode) {
    const std::string root = RealWorldImages();
    if (root.empty()) GTEST_SKIP() << "real-world images not present";
    const RealCase& c = GetParam();
    const auto image = LoadTGAGrey(root + "/" + c.file);
    // Without a golden image both loaders read the same file, so the check is that they agree.
    const auto golden = LoadPixmap(root + "/" + (c.golden ? c.golden : c.file));
    ASSERT_TRUE(image) << c.file;
    ASSERT_TRUE(golden);
    ASSERT_EQ(image->width, golden->width);
    ASSERT_EQ(image->height, golden->height);
    // Mismatches are counted so that a badly decoded image gives one failure instead of one per
    // pixel. The mask leaves alpha out of the comparison.
    int wrong = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            wrong += (image->ReadPixel(x, y) & 0xFFFFFF) != (golden->ReadPixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadTGAGreyRealWorld,
    testing::Values(RealCase{"truevision-conformance/ubw8.tga", "truevision-conformance/bw.png"},
                    RealCase{"pillow/200x32_l_bl_raw.tga", "pillow/200x32_l.png"},
                    RealCase{"pillow/200x32_l_tl_raw.tga", "pillow/200x32_l.png"},
                    RealCase{"pillow/1x1_l_tl_raw.tga", nullptr},
                    RealCase{"tinytga/type3_bl.tga", nullptr},
                    RealCase{"tinytga/type3_tl.tga", nullptr},
                    RealCase{"tinytga/image_id.tga", nullptr},
                    RealCase{"tinytga/logo_type3_tl.tga", nullptr},
                    RealCase{"ftrvxmtrx-tga/monochrome8_bottom_left.tga", nullptr}),
    [](const testing::TestParamInfo<RealCase>& info) { return TestName(info.param.file); });

// A suite of its own, because its parameter is just a path: there is no image to compare with,
// only the null result.
class LoadTGAGreyRealWorldRefused : public testing::TestWithParam<const char*> {};

TEST_P(LoadTGAGreyRealWorldRefused, GivesNoImage) {
    const std::string root = RealWorldImages();
    if (root.empty()) GTEST_SKIP() << "real-world images not present";
    EXPECT_FALSE(LoadTGAGrey(root + "/" + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadTGAGreyRealWorldRefused,
    testing::Values("truevision-conformance/cbw8.tga", "truevision-conformance/utc24.tga",
                    "truevision-conformance/ucm8.tga", "ftrvxmtrx-tga/monochrome16_top_left.tga",
                    "pillow/200x32_la_bl_raw.tga", "tinytga/error_no_image_data.tga",
                    "tinytga/error_truncated_image_data.tga"),
    [](const testing::TestParamInfo<const char*>& info) { return TestName(info.param); });

}  // namespace
