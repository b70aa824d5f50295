// Pixmap layout and pixel access on a small asymmetric image: each pixel a different colour,
// so a swapped channel, a flipped row or a wrong pitch shows up.
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {
// Painted fills a new pixmap from the colour table through WritePixel, and Kept works out the ARGB
// value ReadPixel should give back for a format. The read-back and conversion tests compare the
// two pixel by pixel. The byte-order test looks at raw memory instead, because matching mistakes
// in WritePixel and ReadPixel would cancel out in a round trip. The flip test compares two pixmaps
// with each other, and the creation test checks the empty layout and the refused arguments.
constexpr int kWidth = 3;
constexpr int kHeight = 2;
// Indexed [y][x], row first. The alphas differ too, so a format that drops alpha must be seen to
// return 0xFF instead.
const uint32_t kColours[kHeight][kWidth] = {
    {0x80FF0000, 0xFF00FF00, 0x400000FF},
    {0x00123456, 0xC0ABCDEF, 0xFF010203},
};

// What a format keeps of an ARGB value.
uint32_t Kept(int format, uint32_t argb) {
    if (format == PF_RGBA8888) return argb;
    if (format == PF_RGB888) return 0xFF000000 | (argb & 0xFFFFFF);
    // PF_I8 ends up here: red stands for all three channels. 0xC0ABCDEF has red 0xAB, times
    // 0x010101 is 0xABABAB, giving 0xFFABABAB.
    const uint32_t red = (argb >> 16) & 0xFF;
    return 0xFF000000 | red * 0x010101;
}

std::unique_ptr<TPixmap> Painted(int format) {
    auto pixmap = TPixmap::Create(kWidth, kHeight, format);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixmap->WritePixel(x, y, kColours[y][x]);
    return pixmap;
}

const int kFormats[] = {PF_I8, PF_RGB888, PF_RGBA8888};

TEST(Pixmap, CreateAlignsRowsAndZeroes) {
    struct Case { int format, align, pitch; };
    // The pitch is width times bytes per pixel, rounded up to the alignment: three RGB888 pixels
    // take 9 bytes, which become 12 at alignment 4.
    const Case cases[] = {
        {PF_I8, 1, 3}, {PF_I8, 4, 4}, {PF_RGB888, 4, 12}, {PF_RGB888, 1, 9}, {PF_RGBA8888, 8, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " align " << c.align);
        auto pixmap = TPixmap::Create(kWidth, kHeight, c.format, c.align);
        ASSERT_TRUE(pixmap);
        EXPECT_EQ(pixmap->pitch, c.pitch);
        EXPECT_EQ(pixmap->data.size(), size_t(c.pitch) * kHeight);
        for (uint8_t byte : pixmap->data) ASSERT_EQ(byte, 0);
    }
    EXPECT_EQ(BytesPerPixel(PF_I8), 1);
    EXPECT_EQ(BytesPerPixel(PF_RGB888), 3);
    EXPECT_EQ(BytesPerPixel(PF_RGBA8888), 4);
    // An unknown format or a negative size gives null, while 0 x 0 is a valid pixmap without
    // bytes.
    EXPECT_FALSE(TPixmap::Create(2, 2, 99));
    EXPECT_FALSE(TPixmap::Create(-1, 2, PF_I8));
    auto empty = TPixmap::Create(0, 0, PF_RGB888);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->data.empty());
}

TEST(Pixmap, PixelsReadBackAsTheFormatKeepsThem) {
    for (int format : kFormats) {
        SCOPED_TRACE(format);
        auto pixmap = Painted(format);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(pixmap->ReadPixel(x, y), Kept(format, kColours[y][x])) << x << "," << y;
    }
}

TEST(Pixmap, BytesAreRedGreenBlueAlpha) {
    auto rgba = Painted(PF_RGBA8888);
    const uint8_t* second = rgba->pixels() + 4;  // (1,0) = 0xFF00FF00
    EXPECT_EQ(second[0], 0x00);
    EXPECT_EQ(second[1], 0xFF);
    EXPECT_EQ(second[2], 0x00);
    EXPECT_EQ(second[3], 0xFF);
    auto rgb = Painted(PF_RGB888);
    // Rows may be padded, so the next one is reached by pitch and not by 9 bytes.
    const uint8_t* lower = rgb->pixels() + rgb->pitch;  // (0,1) = 0x123456
    EXPECT_EQ(lower[0], 0x12);
    EXPECT_EQ(lower[1], 0x34);
    EXPECT_EQ(lower[2], 0x56);
}

TEST(Pixmap, ConvertGoesThroughArgb) {
    for (int from : kFormats) {
        for (int to : kFormats) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            // The painted source is a temporary that dies with this statement, so the result must
            // not depend on it.
            auto converted = Painted(from)->Convert(to);
            ASSERT_TRUE(converted);
            EXPECT_EQ(converted->format, to);
            EXPECT_EQ(converted->width, kWidth);
            EXPECT_EQ(converted->height, kHeight);
            // Losses add up in order: 0xC0ABCDEF from PF_RGB888 to PF_RGBA8888 reads 0xFFABCDEF,
            // as the lost alpha does not return.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    EXPECT_EQ(converted->ReadPixel(x, y), Kept(to, Kept(from, kColours[y][x])));
        }
    }
}

TEST(Pixmap, YFlipReversesRows) {
    for (int format : kFormats) {
        SCOPED_TRACE(format);
        auto original = Painted(format);
        auto flipped = original->YFlip();
        ASSERT_TRUE(flipped);
        EXPECT_EQ(flipped->format, format);
        EXPECT_EQ(flipped->pitch, original->pitch);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(flipped->ReadPixel(x, y), original->ReadPixel(x, kHeight - 1 - y));
    }
}
}  // namespace
