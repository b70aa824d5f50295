// Images whose data ends before their last row, or whose header announces more than the file
// can hold, give no image, whatever the decoder would have padded them with; and a loader reads
// only what the image needs.
#include "platform/platform.h"
#include "tests/platform/temp_dir.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>
#include <zlib.h>

namespace {
using Bytes = std::vector<uint8_t>;

std::unique_ptr<TPixmap> Gradient(int width, int height) {
    auto pixmap = TPixmap::Create(width, height, PF_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixmap->WritePixel(x, y, 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 5) << 8 | uint32_t(x ^ y));
    return pixmap;
}

Bytes Saved(bool (*save)(const TPixmap&, const std::string&, int), int setting) {
    TempDir dir;
    const std::string path = dir.File("image");
    Bytes bytes;
    EXPECT_TRUE(save(*Gradient(64, 64), path, setting));
    EXPECT_TRUE(LoadFileBytes(path, bytes));
    return bytes;
}

Bytes CutThenEnd(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    bytes.push_back(0xFF);  // a proper end-of-image marker after the cut
    bytes.push_back(0xD9);
    return bytes;
}

// Offset of the n-th (0-based) occurrence of marker 0xFF `code`.
size_t FindMarker(const Bytes& bytes, uint8_t code, int n = 0) {
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == code && n-- == 0) return i;
    ADD_FAILURE() << "marker not found";
    return bytes.size();
}

void PutBigEndian16(Bytes& bytes, size_t at, int value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// A JPEG that claims 32768 x 8192 in about a kilobyte.
Bytes JpegClaimingHugeSize() {
    Bytes bytes = Saved(SavePixmapJPeg, 75);
    const size_t frame = FindMarker(bytes, 0xC0);
    PutBigEndian16(bytes, frame + 5, 8192);   // height
    PutBigEndian16(bytes, frame + 7, 32768);  // width
    return bytes;
}

// A PNG whose header (with a correct checksum) claims 16384 x 16384.
Bytes PngClaimingHugeSize() {
    Bytes bytes = Saved(SavePixmapPNG, 9);
    const size_t header = 8 + 8;  // signature, then the IHDR chunk's length and type
    for (size_t at : {header, header + 4}) {
        const uint8_t size[4] = {0, 0, 0x40, 0};
        std::memcpy(&bytes[at], size, 4);
    }
    const uLong crc = crc32(0, &bytes[header - 4], 4 + 13);
    for (int i = 0; i < 4; ++i) bytes[header + 13 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return bytes;
}

Bytes TgaHeader(int width, int height, int bits) {
    Bytes header(18, 0);
    header[2] = bits == 8 ? 3 : 2;
    header[12] = static_cast<uint8_t>(width), header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height), header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = static_cast<uint8_t>(bits);
    return header;
}

Bytes Pnm(size_t keepPixelBytes) {
    const char header[] = "P6\n3 2\n255\n";
    Bytes bytes(header, header + sizeof header - 1);
    for (size_t i = 0; i < keepPixelBytes; ++i) bytes.push_back(static_cast<uint8_t>(i * 40));
    return bytes;
}

// A 3 x 2 24-bit BMP with rows padded to 12 bytes, cut to `keep` bytes.
Bytes Bmp(size_t keep) {
    Bytes bytes(54, 0);
    bytes[0] = 'B', bytes[1] = 'M';
    bytes[2] = 54 + 24;
    bytes[10] = 54;                 // pixel data offset
    bytes[14] = 40;                 // info header size
    bytes[18] = 3, bytes[22] = 2;   // width, height
    bytes[26] = 1, bytes[28] = 24;  // planes, bits
    for (int i = 0; i < 24; ++i) bytes.push_back(static_cast<uint8_t>(i * 10));
    bytes.resize(keep);
    return bytes;
}

// A progressive JPEG whose scans give the DC of each colour component separately first, so a
// cut between scans can leave components without any data.
Bytes ProgressiveJpeg(int width, int height) {
    const auto pixmap = Gradient(width, height);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width, info.image_height = height;
    info.input_components = 3, info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    static const jpeg_scan_info scans[] = {
        {1, {0}, 0, 0, 0, 0}, {1, {1}, 0, 0, 0, 0}, {1, {2}, 0, 0, 0, 0},
        {1, {0}, 1, 63, 0, 0}, {1, {1}, 1, 63, 0, 0}, {1, {2}, 1, 63, 0, 0},
    };
    info.scan_info = scans;
    info.num_scans = 6;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixmap->pixels()) + size_t(info.next_scanline) * pixmap->pitch;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

TEST(PixmapDamage, ImagesCutShortOrClaimingTooMuchGiveNoImage) {
    const Bytes jpeg = Saved(SavePixmapJPeg, 90);
    const Bytes png = Saved(SavePixmapPNG, 0);
    const Bytes progressive = ProgressiveJpeg(64, 48);
    const Bytes fullTga = [] {
        Bytes tga = TgaHeader(2, 2, 24);
        tga.resize(18 + 12, 0x80);
        return tga;
    }();
    Bytes hugeTgaHeader = TgaHeader(16384, 16384, 24);
    hugeTgaHeader.pop_back();

    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
    };
    const Case cases[] = {
        {"whole JPEG", jpeg, true},
        {"JPEG cut in half, then an end marker", CutThenEnd(jpeg, jpeg.size() / 2), false},
        {"JPEG cut near its end, then an end marker", CutThenEnd(jpeg, jpeg.size() - 40), false},
        {"JPEG cut in half", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), false},
        {"JPEG claiming 32768 x 8192", JpegClaimingHugeSize(), false},
        {"whole progressive JPEG", progressive, true},
        {"progressive JPEG with only the first component",
         CutThenEnd(progressive, FindMarker(progressive, 0xDA, 1)), false},
        {"progressive JPEG cut inside a scan", CutThenEnd(progressive, FindMarker(progressive, 0xDA, 4) - 30), false},
        {"progressive JPEG with every DC scan, no detail",
         CutThenEnd(progressive, FindMarker(progressive, 0xDA, 3)), true},
        {"whole PNG", png, true},
        {"PNG cut short", Bytes(png.begin(), png.end() - 100), false},
        {"PNG claiming 16384 x 16384", PngClaimingHugeSize(), false},
        {"whole TGA", fullTga, true},
        {"TGA one pixel short", Bytes(fullTga.begin(), fullTga.end() - 3), false},
        {"TGA header alone", TgaHeader(2, 2, 24), false},
        {"TGA shorter than its header, claiming 16384 x 16384", hugeTgaHeader, false},
        {"one byte", Bytes{2}, false},
        {"whole PNM", Pnm(18), true},
        {"PNM one byte short", Pnm(17), false},
        {"whole BMP", Bmp(78), true},
        {"BMP without its last row", Bmp(66), false},
        {"BMP without pixel data", Bmp(54), false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fromMemory = LoadPixmapFromMemory(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(fromMemory != nullptr, c.loads);
        const std::string path = dir.File("image.bin");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::fclose(file);
        EXPECT_EQ(LoadPixmap(path) != nullptr, c.loads);
    }
}

// A complete image at the front of a sparse 5 GB file: the loaders read the image, not the file.
TEST(PixmapDamage, OnlyWhatTheImageNeedsIsRead) {
    TempDir dir;
    Bytes tga = TgaHeader(2, 1, 8);
    tga.push_back(10), tga.push_back(250);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {{"TGA", tga}, {"PNG", Saved(SavePixmapPNG, 9)}, {"JPEG", Saved(SavePixmapJPeg, 75)},
                          {"PNM", Pnm(18)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::fclose(file);
        ASSERT_EQ(truncate(path.c_str(), int64_t(5) << 30), 0);
        EXPECT_TRUE(LoadPixmap(path));
    }
}
}  // namespace
