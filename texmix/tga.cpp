// Uncompressed TGA: the writer for every file of a texture set and the greyscale reader for
// height maps, plus the channel and range helpers that go with them.
#include "texmix/tga.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <vector>

namespace {

constexpr int kHeaderBytes = 18;
constexpr int kTypeTrueColour = 2;
constexpr int kTypeGrey = 3;
constexpr int kDescriptorRightToLeft = 0x10;
constexpr int kDescriptorTopDown = 0x20;

std::string LowerLastFour(const std::string& text) {
    std::string tail = text.size() > 4 ? text.substr(text.size() - 4) : text;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

// The 18 header bytes, little-endian, every field not listed 0: no image ID, no colour map,
// origin 0, 8 attribute bits and bottom-up rows.
void PutHeader(uint8_t* header, int width, int height, int bits) {
    header[2] = static_cast<uint8_t>(bits == 8 ? kTypeGrey : kTypeTrueColour);
    header[12] = static_cast<uint8_t>(width);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = static_cast<uint8_t>(bits);
    header[17] = 8;
}

// One row of the file from one row of pixels stored with inBytes a pixel (grey, RGB or RGBA,
// red first): grey from red at depth 8, else blue, green, red, and alpha at 32 (255 where the
// image keeps none), exactly what ReadPixel gives for each pixel.
template <int inBytes>
void PackRow(const uint8_t* in, int width, int outBytes, uint8_t* out) {
    for (int x = 0; x < width; ++x, in += inBytes) {
        const uint8_t red = in[0];
        if (outBytes == 1) {
            *out++ = red;
            continue;
        }
        *out++ = inBytes == 1 ? red : in[2];
        *out++ = inBytes == 1 ? red : in[1];
        *out++ = red;
        if (outBytes == 4) *out++ = inBytes == 4 ? in[3] : 255;
    }
}

// The whole file in memory, so that it goes out in one write.
std::vector<uint8_t> TgaFile(const TPixmap& pixmap, int bits) {
    const int outBytes = bits / 8;
    const size_t rowBytes = static_cast<size_t>(pixmap.width) * outBytes;
    std::vector<uint8_t> file(kHeaderBytes + rowBytes * pixmap.height);
    PutHeader(file.data(), pixmap.width, pixmap.height, bits);
    uint8_t* out = file.data() + kHeaderBytes;
    for (int y = pixmap.height - 1; y >= 0; --y, out += rowBytes) {
        const uint8_t* in = pixmap.pixels() + static_cast<size_t>(y) * pixmap.pitch;
        switch (pixmap.format) {
        case PF_I8: PackRow<1>(in, pixmap.width, outBytes, out); break;
        case PF_RGB888: PackRow<3>(in, pixmap.width, outBytes, out); break;
        case PF_RGBA8888: PackRow<4>(in, pixmap.width, outBytes, out); break;
        }
    }
    return file;
}

std::unique_ptr<TPixmap> ReadGreyTGA(TStream& in) {
    const int idLength = in.ReadByte();
    const int colourMapType = in.ReadByte();
    const int imageType = in.ReadByte();
    if (imageType != kTypeGrey) return nullptr;
    in.ReadShort();  // colour-map first entry index
    const int colourMapLength = in.ReadShort();
    const int colourMapEntryBits = in.ReadByte();
    in.ReadShort();  // x origin
    in.ReadShort();  // y origin
    const int width = in.ReadShort();
    const int height = in.ReadShort();
    const int depth = in.ReadByte();
    const int descriptor = in.ReadByte();
    if (depth != 8) return nullptr;

    // The image ID and, when present, a colour map sit between the header and the pixels.
    const int64_t colourMapBytes =
        colourMapType == 1 ? int64_t{colourMapLength} * ((colourMapEntryBits + 7) / 8) : 0;
    const int64_t pixelStart = kHeaderBytes + idLength + colourMapBytes;
    // Checked before allocating, so a damaged header cannot ask for gigabytes.
    if (in.Size() - pixelStart < int64_t{width} * height) return nullptr;
    if (!in.Seek(pixelStart)) return nullptr;

    auto image = TPixmap::Create(width, height, PF_I8, 4);
    const bool topDown = (descriptor & kDescriptorTopDown) != 0;
    const bool rightToLeft = (descriptor & kDescriptorRightToLeft) != 0;
    // Row by row, so each file row lands in one image row whatever the row alignment.
    for (int row = 0; row < height && width > 0; ++row) {
        uint8_t* pixels = image->pixels() + static_cast<size_t>(topDown ? row : height - 1 - row) *
                                                image->pitch;
        in.ReadBytes(pixels, width);
        if (rightToLeft) std::reverse(pixels, pixels + width);
    }
    return image->Convert(PF_RGB888);
}

}  // namespace

int SaveTGA(const TPixmap* pixmap, const std::string& url, int bits) {
    if (!pixmap) return 0;
    if (bits != 8 && bits != 24 && bits != 32) return 0;
    if (BytesPerPixel(pixmap->format) == 0) return 0;
    const int width = pixmap->width;
    const int height = pixmap->height;
    // The header holds 16-bit sizes; a larger image would be written with a false size.
    if (width > 0xFFFF || height > 0xFFFF) return 0;

    const std::string path = LowerLastFour(url) == ".tga" ? url : url + ".tga";
    try {
        const std::vector<uint8_t> file = TgaFile(*pixmap, bits);
        auto out = WriteFile(path);
        if (!out) return 0;
        // On any failure the stream is dropped unclosed, which discards what was written.
        out->WriteBytes(file.data(), file.size());
        return out->Close() ? 1 : 0;
    } catch (const TStreamWriteException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

std::unique_ptr<TPixmap> LoadTGAGrey(const std::string& url) {
    auto in = ReadFile(url);
    if (!in) return nullptr;
    std::unique_ptr<TPixmap> image;
    try {
        image = ReadGreyTGA(*in);
    } catch (const TStreamReadException&) {
        image = nullptr;
    } catch (const std::bad_alloc&) {
        image = nullptr;
    }
    in->Close();
    return image;
}

int32_t GetRed(int32_t argb) { return (argb >> 16) & 255; }
int32_t GetGreen(int32_t argb) { return (argb >> 8) & 255; }
int32_t GetBlue(int32_t argb) { return argb & 255; }
int32_t GetAlpha(int32_t argb) { return static_cast<int32_t>(static_cast<uint32_t>(argb) >> 24); }

// Shifted as unsigned so that a spilling argument wraps like a 32-bit Int instead of overflowing.
int32_t CombineRGB(int32_t red, int32_t green, int32_t blue) {
    return static_cast<int32_t>((static_cast<uint32_t>(red) << 16) |
                                (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue));
}

int32_t CombineARGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) |
                                static_cast<uint32_t>(CombineRGB(red, green, blue)));
}

int32_t ReadBlue(const TPixmap& image, int x, int y, int invert) {
    const uint32_t pixel = image.ReadPixel(x, y);
    return static_cast<int32_t>((invert != 0 ? ~pixel : pixel) & 255);
}

float Normalize(float x, float a0, float a1, float b0, float b1) {
    return (x - a0) / (a1 - a0) * (b1 - b0) + b0;
}
