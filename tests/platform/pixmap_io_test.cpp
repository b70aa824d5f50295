// Loading and saving pixmaps: round trips through our own files, real files from other tools
// checked against their reference decodes, and damaged input.
#include "platform/platform.h"
#include "tests/platform/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// Sends pixmaps through the PNG and JPEG savers and back through the loader, and loads sample
// images made elsewhere, comparing size, format and pixels as ReadPixel reports them. Pixels are
// 32-bit values with alpha in the top byte, then red, green and blue. Tests that need the sample
// folder skip themselves when it is absent; the others make their own data in a temporary folder
// or in memory. Unusable input must give a null pixmap and a failed save must return false.
std::string RealImage(const std::string& name) { return std::string(REALWORLD_IMAGES) + "/" + name; }

// GTEST_SKIP returns from the function it stands in. It has to be a macro used directly in the
// test body, since inside a helper function it would end only the helper.
#define REQUIRE_REAL_IMAGES() \
    if (!FileExists(REALWORLD_IMAGES)) GTEST_SKIP() << "no real-world images at " << REALWORLD_IMAGES

// Gives neighbouring pixels different values, so swapped channels, rows or columns show up. At x =
// 1, y = 2 alpha is 42, red 13, green 58 and blue 2, written as 0x2A0D3A02. From x = 20 or y = 9
// on, a product passes 255 and runs into the channel above, so only small patterns have such plain
// values.
std::unique_ptr<TPixmap> Pattern(int format, int width, int height) {
    auto pixmap = TPixmap::Create(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixmap->WritePixel(x, y, uint32_t(x * 40 + y) << 24 | uint32_t(x * 13) << 16 |
                                         uint32_t(y * 29) << 8 | uint32_t(x * y));
    return pixmap;
}

// Counts every mismatch but prints only the first three, as the counter goes up only when the
// masked pixels differ. A wrong size ends this helper early, because the pixel loops need equal
// dimensions, but the calling test carries on.
void ExpectSamePixels(const TPixmap& actual, const TPixmap& expected, uint32_t mask = 0xFFFFFFFF) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int mismatches = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if ((actual.ReadPixel(x, y) & mask) != (expected.ReadPixel(x, y) & mask) && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << actual.ReadPixel(x, y)
                              << " expected " << expected.ReadPixel(x, y);
    EXPECT_EQ(mismatches, 0);
}

TEST(PixmapFiles, PngRoundTripKeepsFormatAndPixels) {
    TempDir dir;
    const int formats[] = {PF_I8, PF_RGB888, PF_RGBA8888};
    const int levels[] = {-3, 0, 9, 42};  // out-of-range levels are clamped, not refused
    for (int format : formats) {
        for (int level : levels) {
            SCOPED_TRACE(testing::Message() << "format " << format << " level " << level);
            auto original = Pattern(format, 5, 3);
            // A misleading name: the loader goes by the content.
            const std::string path = dir.File("round.tga");
            ASSERT_TRUE(SavePixmapPNG(*original, path, level));
            auto loaded = LoadPixmap(path);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->format, format);
            // Both sides are read back from a pixmap of the same format, so whatever the format
            // cannot hold was already lost when the pattern was written.
            ExpectSamePixels(*loaded, *original);
        }
    }
}

TEST(PixmapFiles, JpegRoundTripIsCloseAndRgb) {
    TempDir dir;
    // Flat blocks survive compression almost unchanged; the left half differs from the right.
    auto original = TPixmap::Create(32, 16, PF_RGBA8888);
    // The left half has alpha 0x80, which JPEG cannot store, so it must come back as 0xFF. The
    // colour edge at x = 16 falls on a JPEG block boundary, which keeps one half from bleeding
    // into the other.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) original->WritePixel(x, y, x < 16 ? 0x80C04020 : 0xFF2060A0);
    const std::string path = dir.File("photo.jpg");
    ASSERT_TRUE(SavePixmapJPeg(*original, path, 95));
    auto loaded = LoadPixmap(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format, PF_RGB888);
    ASSERT_EQ(loaded->width, 32);
    ASSERT_EQ(loaded->height, 16);
    // Samples rows 0, 5, 10 and 15 and columns 2, 10, 18 and 26, two columns from each half.
    for (int y = 0; y < 16; y += 5) {
        for (int x = 2; x < 32; x += 8) {
            const uint32_t got = loaded->ReadPixel(x, y), want = original->ReadPixel(x, y);
            EXPECT_EQ(got >> 24, 0xFFu);
            // Shifts 0, 8 and 16 pick blue, green and red. Each may be off by up to 6, as JPEG
            // does not keep exact values.
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), 6) << x << "," << y;
        }
    }
}

TEST(PixmapFiles, SaveFailuresAreReportedAndLeaveNoFile) {
    TempDir dir;
    auto pixmap = Pattern(PF_RGB888, 4, 4);
    // The folder "missing" was never made, so the file cannot even be opened.
    EXPECT_FALSE(SavePixmapPNG(*pixmap, dir.File("missing/out.png")));
    EXPECT_FALSE(SavePixmapJPeg(*pixmap, dir.File("missing/out.jpg")));
    // This Linux device opens normally but refuses every write for lack of space. With buffered
    // output the error may appear only on the final flush or close, so the savers must check those
    // as well.
    EXPECT_FALSE(SavePixmapPNG(*pixmap, "/dev/full"));
    EXPECT_FALSE(SavePixmapJPeg(*pixmap, "/dev/full"));
    const std::string emptyPath = dir.File("empty.png");
    // An image without pixels must be refused before the file is created, as the next check shows.
    EXPECT_FALSE(SavePixmapPNG(*TPixmap::Create(0, 0, PF_RGB888), emptyPath));
    EXPECT_FALSE(FileExists(emptyPath));
}

struct RealCase {
    const char* file;
    int width, height, format;
};

TEST(PixmapFiles, RealFilesLoadWithTheirChannels) {
    REQUIRE_REAL_IMAGES();
    // The expected format follows from the channels a file holds, not from its bit depth: grey
    // with 1 or 16 bits per sample becomes PF_I8. Palette images are expanded to PF_RGB888, or to
    // PF_RGBA8888 if the palette has transparency.
    const RealCase cases[] = {
        {"truevision-conformance/ubw8.tga", 128, 128, PF_I8},
        {"truevision-conformance/cbw8.tga", 128, 128, PF_I8},
        {"truevision-conformance/utc24.tga", 128, 128, PF_RGB888},
        {"truevision-conformance/utc32.tga", 128, 128, PF_RGBA8888},
        {"truevision-conformance/ucm8.tga", 128, 128, PF_RGB888},
        {"ftrvxmtrx-tga/monochrome16_top_left.tga", 64, 64, PF_RGBA8888},  // grey + alpha
        {"pillow/1x1_l_tl_raw.tga", 1, 1, PF_I8},
        {"pillow/200x32_rgba_tl_raw.tga", 200, 32, PF_RGBA8888},
        {"pillow/rgb32rle_top_right.tga", 199, 199, PF_RGBA8888},
        {"tinytga/type3_tl.tga", 9, 5, PF_I8},
        {"pngsuite/basn0g01.png", 32, 32, PF_I8},
        {"pngsuite/basn0g16.png", 32, 32, PF_I8},
        {"pngsuite/basn2c16.png", 32, 32, PF_RGB888},
        {"pngsuite/basn3p04.png", 32, 32, PF_RGB888},
        {"pngsuite/basn4a08.png", 32, 32, PF_RGBA8888},
        {"pngsuite/basn6a08.png", 32, 32, PF_RGBA8888},
        {"pngsuite/tbbn3p08.png", 32, 32, PF_RGBA8888},  // palette with transparency
        {"pngsuite/s39n3p04.png", 39, 39, PF_RGB888},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto pixmap = LoadPixmap(RealImage(c.file));
        ASSERT_TRUE(pixmap);
        EXPECT_EQ(pixmap->width, c.width);
        EXPECT_EQ(pixmap->height, c.height);
        EXPECT_EQ(pixmap->format, c.format);
    }
}

// Every encoding of one picture decodes to the reference PNG's pixels.
TEST(PixmapFiles, RealFilesMatchTheirReferenceDecodes) {
    REQUIRE_REAL_IMAGES();
    struct Golden {
        const char* file;
        const char* reference;
        uint32_t mask;  // the 32-bit suite stores alpha 0 everywhere; compare colour there
    };
    // A mask of 0xFFFFFF leaves alpha out. 0xF8F8F8 also drops the low three bits of each colour,
    // leaving five: 0x47 and 0x40 count as equal, 0x47 and 0x48 do not.
    const Golden goldens[] = {
        {"truevision-conformance/ubw8.tga", "truevision-conformance/bw.png", 0xFFFFFFFF},
        {"truevision-conformance/cbw8.tga", "truevision-conformance/bw.png", 0xFFFFFFFF},
        {"truevision-conformance/utc24.tga", "truevision-conformance/color.png", 0xFFFFFFFF},
        {"truevision-conformance/ctc24.tga", "truevision-conformance/color.png", 0xFFFFFFFF},
        {"truevision-conformance/ucm8.tga", "truevision-conformance/color.png", 0xF8F8F8},
        {"truevision-conformance/utc32.tga", "truevision-conformance/color.png", 0xFFFFFF},
        {"truevision-conformance/ctc32.tga", "truevision-conformance/color.png", 0xFFFFFF},
        {"pillow/200x32_l_bl_raw.tga", "pillow/200x32_l.png", 0xFFFFFFFF},
        {"pillow/200x32_l_tl_raw.tga", "pillow/200x32_l.png", 0xFFFFFFFF},
        {"pillow/200x32_l_tl_rle.tga", "pillow/200x32_l.png", 0xFFFFFFFF},
        {"pngsuite/basi0g08.png", "pngsuite/basn0g08.png", 0xFFFFFFFF},  // interlaced
        {"pngsuite/basi6a08.png", "pngsuite/basn6a08.png", 0xFFFFFFFF},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.file);
        auto image = LoadPixmap(RealImage(g.file));
        // The reference goes through the same loader, so this shows that two encodings agree;
        // fixed pixel values are checked in the next test.
        auto reference = LoadPixmap(RealImage(g.reference));
        ASSERT_TRUE(image);
        ASSERT_TRUE(reference);
        ExpectSamePixels(*image, *reference, g.mask);
    }
}

TEST(PixmapFiles, PngSamplesPassThroughWithoutGamma) {
    REQUIRE_REAL_IMAGES();
    auto grey = LoadPixmap(RealImage("pngsuite/basn0g08.png"));
    ASSERT_TRUE(grey);
    // 31 is 0x1F. A grey sample reads back in all three colour channels, with full alpha.
    EXPECT_EQ(grey->ReadPixel(31, 0), 0xFF1F1F1Fu);  // the file holds 31; gAMA 1.0 is ignored
    auto alpha = LoadPixmap(RealImage("pngsuite/basn6a08.png"));
    ASSERT_TRUE(alpha);
    // The two corners hold the lowest and the highest alpha, so an image whose alpha was dropped
    // or filled with one value fails one of these checks.
    EXPECT_EQ(alpha->ReadPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(alpha->ReadPixel(31, 31) >> 24, 255u);
}

// Pixel rows stored right to left come out mirrored back; stb alone would keep them reversed.
TEST(PixmapFiles, RightToLeftTgaIsMirrored) {
    // A TGA header is 18 bytes. The zeros mean no image ID and no colour map, so the pixels follow
    // directly.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;                  // uncompressed true colour
    // Width and height are two-byte little-endian fields; the high bytes stay 0.
    tga[12] = 2, tga[14] = 1;    // 2 x 1
    tga[16] = 24;
    // Bit 0x20 puts the first row at the top and bit 0x10 stores each row from the right.
    tga[17] = 0x30;              // top-down, right to left
    const uint8_t pixels[] = {0xFF, 0, 0, 0, 0, 0xFF};  // blue, red (BGR order)
    tga.insert(tga.end(), pixels, pixels + sizeof pixels);
    auto pixmap = LoadPixmapFromMemory(tga.data(), tga.size());
    ASSERT_TRUE(pixmap);
    // Blue is stored first and so belongs at the right end, which puts red at x = 0.
    EXPECT_EQ(pixmap->ReadPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixmap->ReadPixel(1, 0), 0xFF0000FFu);
}

TEST(PixmapFiles, DamagedFilesGiveNoImage) {
    TempDir dir;
    EXPECT_FALSE(LoadPixmap(dir.File("missing.png")));
    // Here the path is the folder itself, which exists but holds no bytes to read as an image.
    EXPECT_FALSE(LoadPixmap(dir.Path()));
    EXPECT_FALSE(LoadPixmapFromMemory(nullptr, 0));
    const uint8_t junk[] = "this is not an image at all, whatever the name says";
    EXPECT_FALSE(LoadPixmapFromMemory(junk, sizeof junk));

    // Our own files, cut short.
    auto pattern = Pattern(PF_RGB888, 64, 64);
    // Level 0 asks for no compression, so the file is a little over 64 x 64 x 3 = 12288 bytes and
    // half of it lacks many pixel rows.
    ASSERT_TRUE(SavePixmapPNG(*pattern, dir.File("whole.png"), 0));
    ASSERT_TRUE(SavePixmapJPeg(*pattern, dir.File("whole.jpg"), 90));
    for (const char* name : {"whole.png", "whole.jpg"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadFileBytes(dir.File(name), bytes));
        // The start of the file survives, so the format and size can still be recognised. The
        // loader has to notice the missing pixels instead of returning a partly filled image.
        bytes.resize(bytes.size() / 2);
        EXPECT_FALSE(LoadPixmapFromMemory(bytes.data(), bytes.size()));
    }
}

TEST(PixmapFiles, DamagedRealFilesGiveNoImage) {
    REQUIRE_REAL_IMAGES();
    for (const char* name : {"pngsuite/xc1n0g08.png", "tinytga/error_color_map.tga",
                             "tinytga/error_no_image_data.tga", "tinytga/error_truncated_image_data.tga"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LoadPixmap(RealImage(name)));
    }
    // Cut inside the pixel data (the TGA files carry more after it: extension area, footer).
    struct Cut { const char* name; size_t keep; };
    // For the first file 10000 bytes cannot hold 128 x 128 = 16384 one-byte pixels, so the cut is
    // sure to fall inside them. Halving, as in the test above, might remove mostly what follows
    // the pixels.
    const Cut cuts[] = {{"truevision-conformance/ubw8.tga", 10000},
                        {"truevision-conformance/cbw8.tga", 3000},
                        {"pngsuite/basn6a08.png", 120}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadFileBytes(RealImage(cut.name), bytes));
        // The length to keep must be below the file's size, because resize would pad a shorter
        // file with zeros instead of cutting it.
        bytes.resize(cut.keep);
        EXPECT_FALSE(LoadPixmapFromMemory(bytes.data(), bytes.size()));
    }
}
}  // namespace
