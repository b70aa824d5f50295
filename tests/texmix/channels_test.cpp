// The channel and range helpers on ARGB Ints.
#include <gtest/gtest.h>

#include <cmath>

#include "texmix/tga.h"

namespace {

TEST(Channels, SplitAnArgbValue) {
    const int32_t argb = static_cast<int32_t>(0xF1A2B3C4u);  // negative as a 32-bit Int
    EXPECT_EQ(GetAlpha(argb), 0xF1);
    EXPECT_EQ(GetRed(argb), 0xA2);
    EXPECT_EQ(GetGreen(argb), 0xB3);
    EXPECT_EQ(GetBlue(argb), 0xC4);
}

TEST(Channels, CombineUnmasked) {
    EXPECT_EQ(CombineRGB(0x12, 0x34, 0x56), 0x00123456);
    EXPECT_EQ(CombineARGB(0x12, 0x34, 0x56, 0xFF), static_cast<int32_t>(0xFF123456u));
    // A value above 255 spills into the channel above.
    EXPECT_EQ(CombineRGB(0, 0, 0x100), 0x00000100);
    EXPECT_EQ(CombineRGB(0x1FF, 0, 0), 0x01FF0000);
    EXPECT_EQ(CombineARGB(0, 0, 0x1FF, 0), 0x000001FF);
}

TEST(Channels, ReadBlueAndItsComplement) {
    auto image = TPixmap::Create(2, 1, PF_RGBA8888, 4);
    image->WritePixel(1, 0, 0x80112233);
    EXPECT_EQ(ReadBlue(*image, 1, 0, 0), 0x33);
    EXPECT_EQ(ReadBlue(*image, 1, 0, 1), 255 - 0x33);
    EXPECT_EQ(ReadBlue(*image, 1, 0, -7), 255 - 0x33);
}

TEST(Normalize, MapsRangesWithoutClamping) {
    EXPECT_FLOAT_EQ(Normalize(5, 0, 10, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(Normalize(20, 0, 10, 0, 1), 2.0f);
    EXPECT_FLOAT_EQ(Normalize(-1, 0, 10, 100, 200), 90.0f);
    EXPECT_FLOAT_EQ(Normalize(3, 4, 2, 0, 1), 0.5f);  // a falling source range
    EXPECT_TRUE(std::isinf(Normalize(5, 1, 1, 0, 1)));
}

}  // namespace
